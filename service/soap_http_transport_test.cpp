// The transport against the real stand-in integrator over HTTPS on loopback, with a private
// certificate authority and certificate checks on.
#include "service/soap_http_transport_curl.h"

#include "service/soap_http_transport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/connect_proxy.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/refusing_port.h"
#include "tests/support/standin_process.h"

namespace dazizud {
namespace {

using testing::LoggedRequest;
using testing::StandinOptions;
using testing::StandinProcess;
using testing::TestCa;

TransportSettings TestSettings() {
  TransportSettings settings;
  settings.trusted_certificates = TestCa::Get().CaFile();
  settings.connect_timeout = 2;
  settings.stall_timeout = 2;  // short, yet never reached by a loaded machine's ordinary answers
  return settings;
}

// A LoginRequest as the integrator expects it; filler pads the body to a chosen size.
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

// Posts body under an action to the endpoint and appends the answer body to answer.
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

// The failure an exchange raised, or nullopt when it succeeded.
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
  TSoapHttpTransport transport(TestSettings());
  const std::string turkish = "\xC5\x9F\xC4\xB0";  // ş İ
  struct Case {
    std::string body;
    bool utf8_in_header;
  } cases[] = {
      {LoginBody(testing::kUser + turkish), true},
      {LoginBodyOfSize(32768), true},
      {LoginBodyOfSize(32769), true},
      {LoginBodyOfSize(2 * 1024 * 1024), true},  // libcurl would add "Expect: 100-continue"
      {LoginBody(testing::kUser), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("body of " + std::to_string(c.body.size()) + " bytes, utf8 " + std::to_string(c.utf8_in_header));
    transport.SetURL(standin.Endpoint());
    transport.SetUseUTF8InHeader(c.utf8_in_header);
    transport.SetSoapAction("LoginRequest");
    std::string answer;
    transport.Execute(c.body, answer);

    const LoggedRequest request = standin.Requests().back();
    EXPECT_TRUE(request.raw.starts_with("POST /DAzizudEDM/DAzizudEDM.svc HTTP/1.1\r\n"));
    std::vector<std::string> names = HeaderNames(request);
    const auto action_at = std::find(names.begin(), names.end(), "SOAPAction");
    const auto type_at = std::find(names.begin(), names.end(), "Content-Type");
    EXPECT_LT(action_at, type_at) << "SOAPAction comes before Content-Type";
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Cache-Control", "Connection", "Content-Length", "Content-Type",
                                               "Host", "Pragma", "SOAPAction", "User-Agent"}));
    EXPECT_EQ(HeaderValue(request, "SOAPAction"), "\"LoginRequest\"");
    EXPECT_EQ(HeaderValue(request, "Content-Type"),
              c.utf8_in_header ? "text/xml; charset=\"utf-8\"" : "text/xml");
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
    int status_code;        // -1: any libcurl error code; 0 with an empty message: an answer
    std::string message;    // exact text, or the suffix of a transfer failure when it starts with " - URL:"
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
      {"stall", CURLE_OPERATION_TIMEDOUT, transfer_suffix, false},
      {"oversize=300000", CURLE_FILESIZE_EXCEEDED,
       "The answer is larger than 100000 bytes" + transfer_suffix, false},
      {"oversize-chunked=300000", CURLE_FILESIZE_EXCEEDED,
       "The answer is larger than 100000 bytes" + transfer_suffix, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fault: " + c.fault);
    standin.ClearFaults();
    if (!c.fault.empty()) standin.SetFault("LoginRequest", c.fault);
    TSoapHttpTransport transport(settings);
    std::string answer;
    const auto failure = FailureOf([&] { Post(transport, url, LoginBody(testing::kUser), answer); });
    if (c.message.empty()) {
      EXPECT_FALSE(failure) << failure->what();
      EXPECT_NE(answer.find("</s:Envelope>"), std::string::npos) << answer;
      continue;
    }
    ASSERT_TRUE(failure);
    if (c.status_code == -1) {
      EXPECT_GT(failure->StatusCode, 0) << failure->what();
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
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
  close(fd);
  const std::string url = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/DAzizudEDM/DAzizudEDM.svc";

  TSoapHttpTransport transport(TestSettings());
  const auto failure = FailureOf([&] { Post(transport, url, LoginBody(testing::kUser)); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->StatusCode, CURLE_COULDNT_CONNECT);
  EXPECT_TRUE(std::string(failure->what()).ends_with(" - URL:" + url + " - SOAPAction:LoginRequest")) << failure->what();
}

TEST(SoapHttpTransport, JudgesTheServerCertificate) {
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
    TSoapHttpTransport transport(settings);
    const auto failure = FailureOf([&] { Post(transport, standin.Endpoint(), LoginBody(testing::kUser)); });
    EXPECT_EQ(!failure, c.accepted) << (failure ? failure->what() : "accepted");
    if (failure) {
      EXPECT_NE(failure->StatusCode, 0);
    }
  }
}

TEST(SoapHttpTransport, UnreadableTrustedCertificatesFail) {
  StandinProcess standin;
  TransportSettings settings = TestSettings();
  settings.trusted_certificates = TestCa::Get().Folder() + "/missing.pem";
  TSoapHttpTransport transport(settings);
  const auto failure = FailureOf([&] { Post(transport, standin.Endpoint(), LoginBody(testing::kUser)); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->StatusCode, CURLE_SSL_CACERT_BADFILE);
  EXPECT_TRUE(standin.Requests().empty()) << "nothing is sent over an unverified connection";
}

TEST(SoapHttpTransport, InvalidUrlKeepsThePreviousEndpoint) {
  StandinProcess standin;
  TSoapHttpTransport transport(TestSettings());
  Post(transport, standin.Endpoint(), LoginBody(testing::kUser));
  for (const std::string url : {"ftp://127.0.0.1/DAzizudEDM/DAzizudEDM.svc", "garbage", "https://", "://x",
                                "file:///etc/passwd"}) {
    SCOPED_TRACE(url);
    const auto failure = FailureOf([&] { transport.SetURL(url); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->what(), "Invalid url '" + url + "' - only supports 'http' and 'https' schemes");
    EXPECT_EQ(failure->StatusCode, 0);
    std::string answer;
    transport.Execute(LoginBody(testing::kUser), answer);  // still the stand-in, same connection
  }
  EXPECT_EQ(standin.ConnectionsAccepted(), 1);
  EXPECT_EQ(standin.Requests().size(), 6u);
}

TEST(SoapHttpTransport, OnlyTheSubmissionTakesAConnectionOfItsOwn) {
  StandinProcess standin;
  TSoapHttpTransport transport(TestSettings());
  const std::string url = standin.Endpoint();
  Post(transport, url, LoginBody(testing::kUser), "LoginRequest");
  Post(transport, url, LoginBody(testing::kUser), "CheckUserRequest");
  Post(transport, url, LoginBody(testing::kUser), "SendInvoiceRequest", /*fresh=*/true);
  Post(transport, url, LoginBody(testing::kUser), "GetInvoiceRequest");

  EXPECT_EQ(standin.ConnectionsAccepted(), 2);
  const std::vector<LoggedRequest> requests = standin.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1].connection, requests[0].connection);
  EXPECT_NE(requests[2].connection, requests[0].connection);
  EXPECT_EQ(requests[3].connection, requests[0].connection);
}

TEST(SoapHttpTransport, AnotherEndpointClosesTheKeptConnection) {
  StandinProcess first;
  StandinProcess second;
  TSoapHttpTransport transport(TestSettings());
  Post(transport, first.Endpoint(), LoginBody(testing::kUser));
  Post(transport, second.Endpoint(), LoginBody(testing::kUser));
  Post(transport, first.Endpoint(), LoginBody(testing::kUser));
  EXPECT_EQ(first.ConnectionsAccepted(), 2);
}

TEST(SoapHttpTransport, AfterAFailureTheNextExchangeConnectsAnew) {
  StandinProcess standin;
  TSoapHttpTransport transport(TestSettings());
  standin.SetFault("LoginRequest", "content-type=text/html");
  EXPECT_TRUE(FailureOf([&] { Post(transport, standin.Endpoint(), LoginBody(testing::kUser)); }));
  standin.ClearFaults();
  Post(transport, standin.Endpoint(), LoginBody(testing::kUser));
  EXPECT_EQ(standin.ConnectionsAccepted(), 2);
}

TEST(SoapHttpTransport, ARequestWhoseConnectionDiesIsSentOnceWhenFresh) {
  // libcurl resends a request whose reused connection closes before any answer byte; the
  // submission's own connection is never reused, so it goes out exactly once.
  struct Case {
    bool fresh;
    size_t times_sent;
  } cases[] = {{true, 1}, {false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fresh ? "fresh connection" : "reused connection");
    StandinProcess standin;
    TSoapHttpTransport transport(TestSettings());
    Post(transport, standin.Endpoint(), LoginBody(testing::kUser));  // leaves a connection to reuse
    standin.SetFault("SendInvoiceRequest", "close-before-answer");
    EXPECT_TRUE(FailureOf(
        [&] { Post(transport, standin.Endpoint(), LoginBody(testing::kUser), "SendInvoiceRequest", c.fresh); }));
    const auto requests = standin.Requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const LoggedRequest& r) { return HeaderValue(r, "SOAPAction") == "\"SendInvoiceRequest\""; }),
              static_cast<long>(c.times_sent));
  }
}

TEST(SoapHttpTransport, AbortEndsTheExchange) {
  StandinProcess standin;
  standin.SetFault("LoginRequest", "stall");
  TransportSettings settings = TestSettings();
  settings.stall_timeout = 60;  // only the abort may end this exchange
  // Made as the send run makes it, and aborted through the interface, as a signal handler
  // of the run would.
  const std::unique_ptr<SoapTransport> transport = NewSoapHttpTransport(settings);
  // Whether the abort lands before or during the exchange, the exchange ends with EAbort.
  std::thread canceller([&] { transport->Abort(); });
  EXPECT_THROW(Post(*transport, standin.Endpoint(), LoginBody(testing::kUser)), EAbort);
  canceller.join();
  standin.ClearFaults();
  EXPECT_NO_THROW(Post(*transport, standin.Endpoint(), LoginBody(testing::kUser))) << "the abort is used up";
}

// The stand-in under a name that is not loopback, reached only through a CONNECT proxy.
TEST(SoapHttpTransport, AProxyCarriesOtherHostsNeverLoopbackAndItsFailureNamesIt) {
  StandinOptions options;
  options.certificate = "wronghost";  // issued for wrong.example.invalid
  StandinProcess named(options);
  StandinProcess loopback;
  testing::ConnectProxy proxy(named.Port());
  testing::RefusingPort refusing;
  const std::string proxy_url = "http://127.0.0.1:" + std::to_string(proxy.Port());
  const std::string dead_proxy = "http://127.0.0.1:" + std::to_string(refusing.Port());
  const std::string far_endpoint =
      "https://wrong.example.invalid:" + std::to_string(named.Port()) + "/DAzizudEDM/DAzizudEDM.svc";
  const struct {
    const char* what;
    std::string setting;
    std::string endpoint;
    std::string failure;  // empty: the login answer comes back
  } cases[] = {
      {"through the proxy", proxy_url, far_endpoint, ""},
      {"a dead proxy is named", dead_proxy, far_endpoint, "(proxy " + dead_proxy + ") - URL:"},
      {"credentials of the proxy are not shown", "http://user:secret@127.0.0.1:" + std::to_string(refusing.Port()),
       far_endpoint, "(proxy " + dead_proxy + ") - URL:"},
      {"none goes direct", "none", far_endpoint, "Could not resolve host"},
      {"loopback never through a proxy", dead_proxy, loopback.Endpoint(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TransportSettings settings = TestSettings();
    settings.proxy = c.setting;
    TSoapHttpTransport transport(settings);
    const auto failure = FailureOf([&] {
      const std::string answer = Post(transport, c.endpoint, LoginBody(testing::kUser));
      EXPECT_NE(answer.find("SESSION_ID"), std::string::npos) << answer;
    });
    if (c.failure.empty()) {
      EXPECT_FALSE(failure) << failure->what();
    } else {
      ASSERT_TRUE(failure);
      EXPECT_NE(std::string(failure->what()).find(c.failure), std::string::npos) << failure->what();
      EXPECT_EQ(std::string(failure->what()).find("secret"), std::string::npos) << failure->what();
    }
  }
  EXPECT_EQ(proxy.Targets(), std::vector<std::string>{"wrong.example.invalid:" + std::to_string(named.Port())});
}

TEST(SoapHttpTransport, TheSystemsProxyVariablesApplyWhenTheSettingIsEmpty) {
  testing::RefusingPort refusing;
  const std::string dead_proxy = "http://127.0.0.1:" + std::to_string(refusing.Port());
  StandinProcess loopback;
  setenv("https_proxy", dead_proxy.c_str(), 1);
  TSoapHttpTransport transport(TestSettings());
  const auto far = FailureOf([&] {
    Post(transport, "https://integrator.example.invalid/DAzizudEDM/DAzizudEDM.svc", LoginBody(testing::kUser));
  });
  const auto near = FailureOf([&] { Post(transport, loopback.Endpoint(), LoginBody(testing::kUser)); });
  unsetenv("https_proxy");
  ASSERT_TRUE(far);
  EXPECT_NE(std::string(far->what()).find("(proxy " + dead_proxy + ")"), std::string::npos) << far->what();
  EXPECT_FALSE(near) << near->what();
}

TEST(SoapHttpTransport, AnAnswerTrickledBelowTheRateStalls) {
  StandinProcess standin;
  standin.SetFault("LoginRequest", "trickle=2");
  TSoapHttpTransport transport(TestSettings());
  const auto failure = FailureOf([&] { Post(transport, standin.Endpoint(), LoginBody(testing::kUser)); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->StatusCode, CURLE_OPERATION_TIMEDOUT);
  EXPECT_TRUE(std::string(failure->what()).starts_with("Operation timed out: less than 1024 bytes moved in 2 seconds"))
      << failure->what();
}

// A server that answers any request with a header of header_size bytes.
class HugeHeaderServer {
 public:
  explicit HugeHeaderServer(std::size_t header_size) : listener_(testing::ListenLoopback(port_, "huge header")) {
    thread_ = std::thread([this, header_size] {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      char buffer[65536];
      std::string request;
      while (request.find("</s:Envelope>") == std::string::npos) {
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
      }
      const std::string answer = "HTTP/1.1 200 OK\r\nX-Padding: " + std::string(header_size, 'p') +
                                 "\r\nContent-Type: text/xml\r\nContent-Length: 4\r\n\r\n<r/>";
      testing::SendAll(client, answer.data(), answer.size());
      close(client);
    });
  }
  ~HugeHeaderServer() {
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
  }
  std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(port_) + "/DAzizudEDM/DAzizudEDM.svc"; }

 private:
  int port_ = 0;
  int listener_;
  std::thread thread_;
};

TEST(SoapHttpTransport, AnOversizedAnswerHeaderSaysSo) {
  for (const std::size_t size : {std::size_t{200 * 1024}, std::size_t{1024 * 1024}}) {
    SCOPED_TRACE(size);
    HugeHeaderServer server(size);
    TSoapHttpTransport transport(TestSettings());
    const auto failure = FailureOf([&] { Post(transport, server.Endpoint(), LoginBody(testing::kUser)); });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(std::string(failure->what()).starts_with("The answer's header is larger than 102400 bytes"))
        << failure->what();
  }
}

}  // namespace
}  // namespace dazizud
