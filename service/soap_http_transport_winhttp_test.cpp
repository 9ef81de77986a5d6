// The WinHTTP transport against the real stand-in integrator (a Linux process, reached over
// loopback from wine) over HTTPS, with a private certificate authority and checks on.
#include <winsock2.h>

#include <algorithm>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "service/soap_http_transport.h"
#include "tests/support/standin_process.h"

namespace dazizud {
namespace {

using testing::LoggedRequest;
using testing::StandinOptions;
using testing::StandinProcess;
using testing::TestCa;

// WinHTTP's numbers; wine reports a time-out with the socket's number instead of 12002.
constexpr int kTimeout = 12002;
constexpr int kSocketTimeout = 10060;
constexpr int kCannotConnect = 12029;
constexpr int kTooLarge = ERROR_FILE_TOO_LARGE;

// WinHTTP keeps connections per session on Windows; wine keeps them for the whole process and
// hands a kept connection to any session, so which connection a request rides can only be
// checked on Windows. What the request sends, and that it is sent once, is checked everywhere.
bool ConnectionsArePooledPerProcess() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

TransportSettings TestSettings() {
  TransportSettings settings;
  settings.trusted_certificates = TestCa::Get().CaFile();
  settings.connect_timeout = 2;
  settings.stall_timeout = 2;  // short, yet never reached by a loaded machine's ordinary answers
  return settings;
}

std::string LoginBody(const std::string& user, const std::string& filler = "") {
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
         "<s:Body><LoginRequest xmlns=\"http://tempuri.org/\">\r\n"
         "<REQUEST_HEADER xmlns=\"\"><SESSION_ID>0</SESSION_ID>"
         "<CLIENT_TXN_ID>0F8FAD5B-D9CB-469F-A165-70867728950E</CLIENT_TXN_ID></REQUEST_HEADER>\r\n"
         "<USER_NAME xmlns=\"\">" + user + "</USER_NAME>\r\n"
         "<PASSWORD xmlns=\"\">" + std::string(testing::kPassword) + filler + "</PASSWORD>\r\n"
         "</LoginRequest></s:Body></s:Envelope>\r\n";
}

std::string LoginBodyOfSize(size_t size) {
  const size_t bare = LoginBody(testing::kUser).size();
  return LoginBody(testing::kUser, std::string(size > bare ? size - bare : 0, 'x'));
}

void Post(SoapTransport& transport, const std::string& endpoint, const std::string& body, std::string& answer,
          const std::string& action = "LoginRequest", bool fresh = false) {
  transport.SetURL(endpoint);
  transport.SetUseUTF8InHeader(true);
  transport.SetSoapAction(action);
  transport.SetFreshConnection(fresh);
  transport.Execute(body, answer);
}

std::string Post(SoapTransport& transport, const std::string& endpoint, const std::string& body,
                 const std::string& action = "LoginRequest", bool fresh = false) {
  std::string answer;
  Post(transport, endpoint, body, answer, action, fresh);
  return answer;
}

template <typename Call>
std::optional<ESoapHttpError> FailureOf(Call call) {
  try {
    call();
  } catch (const ESoapHttpError& e) {
    return e;
  }
  return std::nullopt;
}

std::vector<std::string> HeaderNames(const LoggedRequest& request) {
  std::vector<std::string> names;
  for (const auto& [name, value] : request.headers) names.push_back(name);
  return names;
}

std::string HeaderValue(const LoggedRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.headers) {
    if (key == name) return value;
  }
  return "<missing>";
}

TEST(SoapHttpTransport, SendsExactlyTheSoapRequest) {
  StandinProcess standin;
  auto transport = NewSoapHttpTransport(TestSettings());
  const std::string turkish = "\xC5\x9F\xC4\xB0";  // ş İ
  struct Case {
    std::string body;
    bool utf8_in_header;
  } cases[] = {
      {LoginBody(testing::kUser + turkish), true},
      {LoginBodyOfSize(32768), true},
      {LoginBodyOfSize(32769), true},
      {LoginBodyOfSize(2 * 1024 * 1024), true},
      {LoginBody(testing::kUser), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("body of " + std::to_string(c.body.size()) + " bytes, utf8 " + std::to_string(c.utf8_in_header));
    transport->SetURL(standin.Endpoint());
    transport->SetUseUTF8InHeader(c.utf8_in_header);
    transport->SetSoapAction("LoginRequest");
    std::string answer;
    transport->Execute(c.body, answer);

    const LoggedRequest request = standin.Requests().back();
    EXPECT_TRUE(request.raw.starts_with("POST /DAzizudEDM/DAzizudEDM.svc HTTP/1.1\r\n")) << request.raw.substr(0, 60);
    std::vector<std::string> names = HeaderNames(request);
    const auto action_at = std::find(names.begin(), names.end(), "SOAPAction");
    const auto type_at = std::find(names.begin(), names.end(), "Content-Type");
    EXPECT_LT(action_at, type_at) << "SOAPAction comes before Content-Type";
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Cache-Control", "Connection", "Content-Length", "Content-Type",
                                               "Host", "Pragma", "SOAPAction", "User-Agent"}))
        << request.raw.substr(0, request.raw.find("\r\n\r\n"));
    EXPECT_EQ(HeaderValue(request, "SOAPAction"), "\"LoginRequest\"");
    EXPECT_EQ(HeaderValue(request, "Content-Type"), c.utf8_in_header ? "text/xml; charset=\"utf-8\"" : "text/xml");
    EXPECT_EQ(HeaderValue(request, "User-Agent"), "Velmora SOAP 1.3");
    EXPECT_EQ(HeaderValue(request, "Host"), "127.0.0.1:" + std::to_string(standin.Port()));
    EXPECT_EQ(HeaderValue(request, "Content-Length"), std::to_string(c.body.size()));
    EXPECT_EQ(request.body, c.body);  // byte for byte: no BOM, ş as C5 9F, CR LF at the end
  }
}

TEST(SoapHttpTransport, JudgesTheAnswer) {
  StandinProcess standin;
  TransportSettings settings = TestSettings();
  settings.max_response_bytes = 100000;
  const std::string url = standin.Endpoint();
  const std::string transfer_suffix = " - URL:" + url + " - SOAPAction:LoginRequest";
  struct Case {
    std::string fault;
    int status_code;      // -1: any error number; 0 with an empty message: an answer
    std::string message;  // exact text, or the suffix of a transfer failure when it starts with " - URL:"
    bool body_read;
  } cases[] = {
      {"", 0, "", true},
      {"fault=10005", 0, "", true},  // a SOAP fault with HTTP 500 is an answer
      {"content-type=text/html; charset=utf-8", 0, "", true},
      {"content-type=none", 0, "", true},
      {"status=404 Not Found", 404, "Not Found (404) - '" + url + "'", false},
      {"status=404", 404, " (404) - '" + url + "'", false},
      {"status=302 Found", 302, "Found (302) - '" + url + "'", false},
      {"status=503 Service Unavailable", 503, "Service Unavailable (503) - '" + url + "'", false},
      {"content-type=text/html", 0,
       "Received content of invalid Content-Type setting: text/html - SOAP expects \"text/xml\"", true},
      {"content-type=TEXT/PLAIN", 0,
       "Received content of invalid Content-Type setting: TEXT/PLAIN - SOAP expects \"text/xml\"", true},
      {"reset", -1, transfer_suffix, false},
      {"truncate", -1, transfer_suffix, false},
      {"stall", kTimeout, transfer_suffix, false},
      {"oversize=300000", kTooLarge, "The answer is larger than 100000 bytes" + transfer_suffix, false},
      {"oversize-chunked=300000", kTooLarge, "The answer is larger than 100000 bytes" + transfer_suffix, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fault: " + c.fault);
    standin.ClearFaults();
    if (!c.fault.empty()) standin.SetFault("LoginRequest", c.fault);
    auto transport = NewSoapHttpTransport(settings);
    std::string answer;
    const auto failure = FailureOf([&] { Post(*transport, url, LoginBody(testing::kUser), answer); });
    if (c.message.empty()) {
      EXPECT_FALSE(failure) << failure->what();
      EXPECT_NE(answer.find("</s:Envelope>"), std::string::npos) << answer;
      continue;
    }
    ASSERT_TRUE(failure);
    if (c.status_code == -1) {
      EXPECT_GT(failure->StatusCode, 0) << failure->what();
    } else if (c.status_code == kTimeout) {
      EXPECT_TRUE(failure->StatusCode == kTimeout || failure->StatusCode == kSocketTimeout) << failure->what();
    } else {
      EXPECT_EQ(failure->StatusCode, c.status_code) << failure->what();
    }
    if (c.message.starts_with(" - URL:")) {
      EXPECT_TRUE(std::string(failure->what()).ends_with(c.message)) << failure->what();
      EXPECT_GT(std::string(failure->what()).size(), c.message.size()) << "names what happened";
    } else {
      EXPECT_EQ(failure->what(), c.message);
    }
    if (c.body_read) {
      EXPECT_NE(answer.find("</s:Envelope>"), std::string::npos) << "the body was read";
    }
    if (c.status_code >= 300) {
      EXPECT_EQ(answer, "") << "the body of a refused status is not read";
    }
  }
}

TEST(SoapHttpTransport, RefusedConnectionFails) {
  // A loopback port nobody listens on: bound once to learn a free number, then closed.
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  const SOCKET fd = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
  closesocket(fd);
  const std::string url = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/DAzizudEDM/DAzizudEDM.svc";

  auto transport = NewSoapHttpTransport(TestSettings());
  const auto failure = FailureOf([&] { Post(*transport, url, LoginBody(testing::kUser)); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->StatusCode, kCannotConnect);
  EXPECT_TRUE(std::string(failure->what()).ends_with(" - URL:" + url + " - SOAPAction:LoginRequest")) << failure->what();
}

TEST(SoapHttpTransport, JudgesTheServerCertificateBeforeTheBodyLeaves) {
  struct Case {
    std::string certificate;
    bool trust_test_ca;
    bool accept_invalid;
    bool accepted;
  } cases[] = {
      {"server", true, false, true},       {"server", true, true, true},
      {"server", false, false, false},     {"server", false, true, true},  // unknown authority
      {"expired", true, false, false},     {"expired", true, true, true},
      {"wronghost", true, false, false},   {"wronghost", true, true, true},
      {"selfsigned", true, false, false},  {"selfsigned", true, true, true},
      {"wrongusage", true, false, false},  {"wrongusage", true, true, false},  // key usage is never waived
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.certificate + (c.trust_test_ca ? " trusted CA" : " unknown CA") +
                 (c.accept_invalid ? " with waiver" : " checked"));
    StandinOptions options;
    options.certificate = c.certificate;
    StandinProcess standin(options);
    TransportSettings settings = TestSettings();
    if (!c.trust_test_ca) settings.trusted_certificates.clear();
    settings.accept_invalid_certificates = c.accept_invalid;
    auto transport = NewSoapHttpTransport(settings);
    const auto failure = FailureOf([&] { Post(*transport, standin.Endpoint(), LoginBody(testing::kUser)); });
    EXPECT_EQ(!failure, c.accepted) << (failure ? failure->what() : "accepted");
    if (failure) {
      EXPECT_NE(failure->StatusCode, 0);
      for (const LoggedRequest& request : standin.Requests()) {
        EXPECT_EQ(request.body, "") << "the body went to a server that failed the check";
      }
    }
  }
}

TEST(SoapHttpTransport, UnreadableTrustedCertificatesFail) {
  StandinProcess standin;
  TransportSettings settings = TestSettings();
  settings.trusted_certificates = TestCa::Get().Folder() + "/missing.pem";
  auto transport = NewSoapHttpTransport(settings);
  const auto failure = FailureOf([&] { Post(*transport, standin.Endpoint(), LoginBody(testing::kUser)); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->StatusCode, ERROR_FILE_NOT_FOUND) << failure->what();
  EXPECT_EQ(standin.ConnectionsAccepted(), 0) << "nothing is sent over an unverified connection";
}

TEST(SoapHttpTransport, InvalidUrlKeepsThePreviousEndpoint) {
  StandinProcess standin;
  auto transport = NewSoapHttpTransport(TestSettings());
  Post(*transport, standin.Endpoint(), LoginBody(testing::kUser));
  for (const std::string url : {"ftp://127.0.0.1/DAzizudEDM/DAzizudEDM.svc", "garbage", "https://", "://x",
                                "file:///etc/passwd"}) {
    SCOPED_TRACE(url);
    const auto failure = FailureOf([&] { transport->SetURL(url); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->what(), "Invalid url '" + url + "' - only supports 'http' and 'https' schemes");
    EXPECT_EQ(failure->StatusCode, 0);
    std::string answer;
    transport->Execute(LoginBody(testing::kUser), answer);  // still the stand-in, same connection
  }
  EXPECT_EQ(standin.ConnectionsAccepted(), 1);
  EXPECT_EQ(standin.Requests().size(), 6u);
}

TEST(SoapHttpTransport, OnlyTheSubmissionTakesAConnectionOfItsOwn) {
  if (ConnectionsArePooledPerProcess()) GTEST_SKIP() << "wine pools connections for the whole process";
  StandinProcess standin;
  auto transport = NewSoapHttpTransport(TestSettings());
  const std::string url = standin.Endpoint();
  Post(*transport, url, LoginBody(testing::kUser), "LoginRequest");
  Post(*transport, url, LoginBody(testing::kUser), "CheckUserRequest");
  Post(*transport, url, LoginBody(testing::kUser), "SendInvoiceRequest", /*fresh=*/true);
  Post(*transport, url, LoginBody(testing::kUser), "GetInvoiceRequest");

  EXPECT_EQ(standin.ConnectionsAccepted(), 2);
  const std::vector<LoggedRequest> requests = standin.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1].connection, requests[0].connection);
  EXPECT_NE(requests[2].connection, requests[0].connection);
  EXPECT_EQ(requests[3].connection, requests[0].connection);
}

TEST(SoapHttpTransport, AnotherEndpointClosesTheKeptConnection) {
  if (ConnectionsArePooledPerProcess()) GTEST_SKIP() << "wine pools connections for the whole process";
  StandinProcess first;
  StandinProcess second;
  auto transport = NewSoapHttpTransport(TestSettings());
  Post(*transport, first.Endpoint(), LoginBody(testing::kUser));
  Post(*transport, second.Endpoint(), LoginBody(testing::kUser));
  Post(*transport, first.Endpoint(), LoginBody(testing::kUser));
  EXPECT_EQ(first.ConnectionsAccepted(), 2);
}

TEST(SoapHttpTransport, AfterAFailureTheNextExchangeConnectsAnew) {
  if (ConnectionsArePooledPerProcess()) GTEST_SKIP() << "wine pools connections for the whole process";
  StandinProcess standin;
  auto transport = NewSoapHttpTransport(TestSettings());
  standin.SetFault("LoginRequest", "content-type=text/html");
  EXPECT_TRUE(FailureOf([&] { Post(*transport, standin.Endpoint(), LoginBody(testing::kUser)); }));
  standin.ClearFaults();
  Post(*transport, standin.Endpoint(), LoginBody(testing::kUser));
  EXPECT_EQ(standin.ConnectionsAccepted(), 2);
}

TEST(SoapHttpTransport, TheSubmissionIsSentOnceWhenItsConnectionDies) {
  StandinProcess standin;
  auto transport = NewSoapHttpTransport(TestSettings());
  Post(*transport, standin.Endpoint(), LoginBody(testing::kUser));  // leaves a connection to reuse
  standin.SetFault("SendInvoiceRequest", "close-before-answer");
  EXPECT_TRUE(FailureOf(
      [&] { Post(*transport, standin.Endpoint(), LoginBody(testing::kUser), "SendInvoiceRequest", /*fresh=*/true); }));
  const auto requests = standin.Requests();
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const LoggedRequest& r) { return HeaderValue(r, "SOAPAction") == "\"SendInvoiceRequest\""; }),
            1);
}

TEST(SoapHttpTransport, AbortEndsTheNextExchange) {
  StandinProcess standin;
  auto transport = NewSoapHttpTransport(TestSettings());
  transport->Abort();
  EXPECT_THROW(Post(*transport, standin.Endpoint(), LoginBody(testing::kUser)), EAbort);
  EXPECT_EQ(standin.Requests().size(), 0u);
  EXPECT_NO_THROW(Post(*transport, standin.Endpoint(), LoginBody(testing::kUser))) << "the abort is used up";
}

}  // namespace
}  // namespace dazizud
