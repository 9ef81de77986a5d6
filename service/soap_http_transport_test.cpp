// The HTTP transport of this platform (libcurl on Linux, WinHTTP under wine) against the real
// stand-in integrator over HTTPS on loopback, with a private certificate authority and
// certificate checks on. Where the platforms' HTTP libraries differ, ThisPlatform() says how.
#include <algorithm>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "service/soap_http_transport.h"
#include "service/soap_http_transport_test_fixture.h"
#include "tests/support/standin_process.h"

namespace dazizud::transport_test {
namespace {

using testing::LoggedRequest;
using testing::StandinOptions;
using testing::StandinProcess;
using testing::TestCa;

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
      {LoginBodyOfSize(2 * 1024 * 1024), true},  // libcurl would add "Expect: 100-continue"
      {LoginBody(testing::kUser), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("body of " + std::to_string(c.body.size()) + " bytes, utf8 " + std::to_string(c.utf8_in_header));
    transport->Post(
        {.url = standin.Endpoint(), .action = "LoginRequest", .body = c.body, .utf8_in_header = c.utf8_in_header});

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
  using Kind = ExchangeFailureKind;
  StandinProcess standin;
  TransportSettings settings = TestSettings();
  settings.max_response_bytes = 100000;
  const std::string url = standin.Endpoint();
  const std::string transfer_suffix = " - URL:" + url + " - SOAPAction:LoginRequest";
  const PlatformFacts& platform = ThisPlatform();
  const std::string too_large = "The answer is larger than 100000 bytes";
  struct Case {
    std::string fault;
    std::optional<Kind> kind;  // nothing: an answer
    int code;                  // kHttpStatus: the status; else the system's error number, -1 for any
    std::string message;       // exact text, or the suffix of a transfer failure when it starts with " - URL:"
  } cases[] = {
      {"", std::nullopt, 0, ""},
      {"fault=10005", std::nullopt, 0, ""},  // a SOAP fault with HTTP 500 is an answer
      {"content-type=text/html; charset=utf-8", std::nullopt, 0, ""},
      {"content-type=none", std::nullopt, 0, ""},
      {"status=404 Not Found", Kind::kHttpStatus, 404, "Not Found (404) - '" + url + "'"},
      {"status=404", Kind::kHttpStatus, 404, " (404) - '" + url + "'"},
      {"status=302 Found", Kind::kHttpStatus, 302, "Found (302) - '" + url + "'"},
      {"status=503 Service Unavailable", Kind::kHttpStatus, 503, "Service Unavailable (503) - '" + url + "'"},
      {"content-type=text/html", Kind::kRefusedContentType, 0,
       "Received content of invalid Content-Type setting: text/html - SOAP expects \"text/xml\""},
      {"content-type=TEXT/PLAIN", Kind::kRefusedContentType, 0,
       "Received content of invalid Content-Type setting: TEXT/PLAIN - SOAP expects \"text/xml\""},
      {"reset", Kind::kConnection, -1, transfer_suffix},
      {"truncate", platform.sees_an_orderly_close_inside_the_body ? Kind::kFraming : Kind::kTimeout, -1,
       transfer_suffix},
      {"stall", Kind::kTimeout, platform.timeout, transfer_suffix},
      {"oversize=300000", Kind::kSizeLimit, platform.too_large, too_large + transfer_suffix},
      {"oversize-chunked=300000", Kind::kSizeLimit, platform.too_large, too_large + transfer_suffix},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fault: " + c.fault);
    standin.ClearFaults();
    if (!c.fault.empty()) standin.SetFault("LoginRequest", c.fault);
    auto transport = NewSoapHttpTransport(settings);
    std::string answer;
    const auto failure = FailureOf([&] { answer = Post(*transport, url, LoginBody(testing::kUser)); });
    if (!c.kind) {
      EXPECT_FALSE(failure) << failure->what();
      EXPECT_NE(answer.find("</s:Envelope>"), std::string::npos) << answer;
      continue;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), *c.kind) << failure->what();
    EXPECT_EQ(failure->url(), url);
    EXPECT_EQ(failure->action(), "LoginRequest");
    const bool of_the_transfer = *c.kind != Kind::kHttpStatus && *c.kind != Kind::kRefusedContentType;
    EXPECT_EQ(failure->http_status(), *c.kind == Kind::kHttpStatus ? c.code : 0) << failure->what();
    if (!of_the_transfer) {
      EXPECT_EQ(failure->system_code(), 0) << failure->what();
    } else if (c.code == -1) {
      EXPECT_GT(failure->system_code(), 0) << failure->what();
    } else if (c.code == platform.timeout) {
      EXPECT_TRUE(failure->system_code() == platform.timeout || failure->system_code() == platform.other_timeout)
          << failure->what();
    } else {
      EXPECT_EQ(failure->system_code(), c.code) << failure->what();
    }
    if (c.message.starts_with(" - URL:")) {
      EXPECT_TRUE(std::string(failure->what()).ends_with(c.message)) << failure->what();
      EXPECT_GT(std::string(failure->what()).size(), c.message.size()) << "names what happened";
      EXPECT_EQ(failure->Summary() + c.message, failure->what());
    } else {
      EXPECT_EQ(failure->what(), c.message);
    }
  }
}

TEST(SoapHttpTransport, RefusedConnectionFails) {
  const std::string url = "https://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/DAzizudEDM/DAzizudEDM.svc";

  auto transport = NewSoapHttpTransport(TestSettings());
  const auto failure = FailureOf([&] { Post(*transport, url, LoginBody(testing::kUser)); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), ExchangeFailureKind::kConnection) << failure->what();
  EXPECT_EQ(failure->system_code(), ThisPlatform().cannot_connect);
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
      EXPECT_EQ(failure->kind(), ExchangeFailureKind::kTls) << failure->what();
      EXPECT_NE(failure->system_code(), 0);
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
  EXPECT_EQ(failure->kind(), ExchangeFailureKind::kTls) << failure->what();
  EXPECT_EQ(failure->system_code(), ThisPlatform().unreadable_trusted_certificates) << failure->what();
  EXPECT_TRUE(standin.Requests().empty()) << "nothing is sent over an unverified connection";
  if (ThisPlatform().reads_trust_before_connecting) {
    EXPECT_EQ(standin.ConnectionsAccepted(), 0);
  }
}

TEST(SoapHttpTransport, AnInvalidUrlSendsNothingAndKeepsTheConnection) {
  StandinProcess standin;
  auto transport = NewSoapHttpTransport(TestSettings());
  Post(*transport, standin.Endpoint(), LoginBody(testing::kUser));
  for (const std::string url :
       {"ftp://127.0.0.1/DAzizudEDM/DAzizudEDM.svc", "garbage", "https://", "://x", "file:///etc/passwd", ""}) {
    SCOPED_TRACE(url);
    const auto failure = FailureOf([&] { Post(*transport, url, LoginBody(testing::kUser)); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->what(), "Invalid url '" + url + "' - only supports 'http' and 'https' schemes");
    EXPECT_EQ(failure->kind(), ExchangeFailureKind::kInvalidUrl);
    EXPECT_EQ(failure->system_code(), 0);
    Post(*transport, standin.Endpoint(), LoginBody(testing::kUser));  // the stand-in again, same connection
  }
  EXPECT_EQ(standin.ConnectionsAccepted(), 1);
  EXPECT_EQ(standin.Requests().size(), 7u);
}

TEST(SoapHttpTransport, OnlyTheSubmissionTakesAConnectionOfItsOwn) {
  if (!ThisPlatform().connection_reuse_checkable) GTEST_SKIP() << "wine pools connections for the whole process";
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
  if (!ThisPlatform().connection_reuse_checkable) GTEST_SKIP() << "wine pools connections for the whole process";
  StandinProcess first;
  StandinProcess second;
  auto transport = NewSoapHttpTransport(TestSettings());
  Post(*transport, first.Endpoint(), LoginBody(testing::kUser));
  Post(*transport, second.Endpoint(), LoginBody(testing::kUser));
  Post(*transport, first.Endpoint(), LoginBody(testing::kUser));
  EXPECT_EQ(first.ConnectionsAccepted(), 2);
}

TEST(SoapHttpTransport, AfterAFailureTheNextExchangeConnectsAnew) {
  if (!ThisPlatform().connection_reuse_checkable) GTEST_SKIP() << "wine pools connections for the whole process";
  StandinProcess standin;
  auto transport = NewSoapHttpTransport(TestSettings());
  standin.SetFault("LoginRequest", "content-type=text/html");
  EXPECT_TRUE(FailureOf([&] { Post(*transport, standin.Endpoint(), LoginBody(testing::kUser)); }));
  standin.ClearFaults();
  Post(*transport, standin.Endpoint(), LoginBody(testing::kUser));
  EXPECT_EQ(standin.ConnectionsAccepted(), 2);
}

TEST(SoapHttpTransport, ARequestWhoseConnectionDiesIsSentOnceWhenFresh) {
  // A request whose reused connection closes before any answer byte may be sent again by the
  // HTTP library (libcurl does); the submission's own connection is never reused, so it goes
  // out exactly once.
  struct Case {
    bool fresh;
    std::optional<std::size_t> times_sent;  // nothing: not checked on this platform
  } cases[] = {{true, 1}, {false, ThisPlatform().sends_on_dying_reused_connection}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fresh ? "fresh connection" : "reused connection");
    if (!c.times_sent) continue;
    StandinProcess standin;
    auto transport = NewSoapHttpTransport(TestSettings());
    Post(*transport, standin.Endpoint(), LoginBody(testing::kUser));  // leaves a connection to reuse
    standin.SetFault("SendInvoiceRequest", "close-before-answer");
    EXPECT_TRUE(FailureOf(
        [&] { Post(*transport, standin.Endpoint(), LoginBody(testing::kUser), "SendInvoiceRequest", c.fresh); }));
    const auto requests = standin.Requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const LoggedRequest& r) { return HeaderValue(r, "SOAPAction") == "\"SendInvoiceRequest\""; }),
              static_cast<long>(*c.times_sent));
  }
}

TEST(SoapHttpTransport, AnAnswerTrickledBelowTheRateStalls) {
  StandinProcess standin;
  for (const std::string fault : {"trickle=2", "trickle-body=2"}) {
    SCOPED_TRACE(fault);
    if (fault == "trickle=2" && !ThisPlatform().bounds_a_trickled_header) continue;
    standin.SetFault("LoginRequest", fault);
    auto transport = NewSoapHttpTransport(TestSettings());
    const auto failure = FailureOf([&] { Post(*transport, standin.Endpoint(), LoginBody(testing::kUser)); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), ExchangeFailureKind::kTimeout) << failure->what();
    EXPECT_EQ(failure->system_code(), ThisPlatform().timeout) << failure->what();
    EXPECT_EQ(failure->what(), "Operation timed out: less than 1024 bytes moved in 2 seconds - URL:" +
                                   standin.Endpoint() + " - SOAPAction:LoginRequest");
  }
}

TEST(SoapHttpTransport, AnOversizedAnswerHeaderSaysSo) {
  StandinProcess standin;
  const struct {
    std::size_t padding;
    bool accepted;
  } cases[] = {{80 * 1024, true}, {200 * 1024, false}, {1024 * 1024, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("header padded by " + std::to_string(c.padding) + " bytes");
    standin.SetFault("LoginRequest", "header-padding=" + std::to_string(c.padding));
    auto transport = NewSoapHttpTransport(TestSettings());
    const auto failure = FailureOf([&] { Post(*transport, standin.Endpoint(), LoginBody(testing::kUser)); });
    if (c.accepted) {
      EXPECT_FALSE(failure) << failure->what();
      continue;
    }
    if (!ThisPlatform().sees_an_oversized_header) continue;
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), ExchangeFailureKind::kSizeLimit) << failure->what();
    EXPECT_EQ(failure->what(), "The answer's header is larger than 102400 bytes - URL:" + standin.Endpoint() +
                                   " - SOAPAction:LoginRequest");
  }
}

// The Proxy setting on both platforms; a proxy that carries the exchange is tested where a
// CONNECT relay can run beside the test (soap_http_transport_curl_test.cpp).
TEST(SoapHttpTransport, TheProxySettingIsFollowedNeverForLoopbackAndAFailureNamesIt) {
  StandinProcess loopback;
  const std::string refusing = std::to_string(UnusedLoopbackPort());
  const std::string dead_proxy = "http://127.0.0.1:" + refusing;
  const std::string far_endpoint = "https://integrator.example.invalid/DAzizudEDM/DAzizudEDM.svc";
  const std::string far_suffix = " - URL:" + far_endpoint + " - SOAPAction:LoginRequest";
  const struct {
    const char* what;
    std::string setting;
    std::string endpoint;
    std::string failure_end;  // empty: the login answer comes back
  } cases[] = {
      {"a dead proxy is named", dead_proxy, far_endpoint, " (proxy " + dead_proxy + ")" + far_suffix},
      {"without its scheme", "127.0.0.1:" + refusing, far_endpoint, " (proxy 127.0.0.1:" + refusing + ")" + far_suffix},
      {"credentials of the proxy are not shown", "http://user:secret@127.0.0.1:" + refusing, far_endpoint,
       " (proxy " + dead_proxy + ")" + far_suffix},
      {"none goes direct", "None", far_endpoint, far_suffix},
      {"loopback never through a proxy", dead_proxy, loopback.Endpoint(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TransportSettings settings = TestSettings();
    settings.proxy = c.setting;
    auto transport = NewSoapHttpTransport(settings);
    const auto failure = FailureOf([&] {
      const std::string answer = Post(*transport, c.endpoint, LoginBody(testing::kUser));
      EXPECT_NE(answer.find("SESSION_ID"), std::string::npos) << answer;
    });
    if (c.failure_end.empty()) {
      EXPECT_FALSE(failure) << failure->what();
      continue;
    }
    ASSERT_TRUE(failure);
    const std::string text = failure->what();
    EXPECT_TRUE(text.ends_with(c.failure_end)) << text;
    EXPECT_GT(text.size(), c.failure_end.size()) << "names what happened";
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    if (c.setting == "None") {
      EXPECT_EQ(text.find("(proxy"), std::string::npos) << text;
      EXPECT_EQ(failure->system_code(), ThisPlatform().cannot_resolve) << text;
    }
  }
}

TEST(SoapHttpTransport, AbortEndsTheNextExchange) {
  StandinProcess standin;
  auto transport = NewSoapHttpTransport(TestSettings());
  transport->Abort();
  const auto failure = FailureOf([&] { Post(*transport, standin.Endpoint(), LoginBody(testing::kUser)); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), ExchangeFailureKind::kAborted);
  EXPECT_EQ(failure->what(), std::string("Operation aborted"));
  EXPECT_EQ(standin.Requests().size(), 0u);
  EXPECT_NO_THROW(Post(*transport, standin.Endpoint(), LoginBody(testing::kUser))) << "the abort is used up";
}

}  // namespace
}  // namespace dazizud::transport_test
