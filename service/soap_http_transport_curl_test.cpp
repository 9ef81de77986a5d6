// The transport on libcurl: its error numbers for the shared tests, and what only Linux
// checks (an abort during a stalled exchange, proxies, a trickled answer, an oversized header),
// where the test's helper servers run beside it.
#include "service/soap_http_transport_curl.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "service/soap_http_transport_test_fixture.h"
#include "tests/support/connect_proxy.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/refusing_port.h"

namespace dazizud::transport_test {

const PlatformFacts& ThisPlatform() {
  static const PlatformFacts facts{
      .timeout = CURLE_OPERATION_TIMEDOUT,
      .other_timeout = CURLE_OPERATION_TIMEDOUT,
      .cannot_connect = CURLE_COULDNT_CONNECT,
      .too_large = CURLE_FILESIZE_EXCEEDED,
      .unreadable_trusted_certificates = CURLE_SSL_CACERT_BADFILE,
      .reads_trust_before_connecting = false,
      .connection_reuse_checkable = true,
      .sends_on_dying_reused_connection = 2,  // libcurl resends it
  };
  return facts;
}

int UnusedLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  close(fd);
  return bound ? ntohs(address.sin_port) : 0;
}

namespace {

using testing::StandinOptions;
using testing::StandinProcess;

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
}  // namespace dazizud::transport_test
