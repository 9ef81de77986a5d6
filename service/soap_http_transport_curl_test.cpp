// The transport on libcurl: its error numbers for the shared tests, and what only Linux
// checks (an abort during a stalled exchange, a proxy that carries the exchange, the proxy
// variables), where the test's helper servers run beside it.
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
#include "tests/support/refusing_port.h"

namespace dazizud::transport_test {

const PlatformFacts& ThisPlatform() {
  static const PlatformFacts facts{
      .timeout = CURLE_OPERATION_TIMEDOUT,
      .other_timeout = CURLE_OPERATION_TIMEDOUT,
      .cannot_connect = CURLE_COULDNT_CONNECT,
      .cannot_resolve = CURLE_COULDNT_RESOLVE_HOST,
      .too_large = CURLE_FILESIZE_EXCEEDED,
      .unreadable_trusted_certificates = CURLE_SSL_CACERT_BADFILE,
      .reads_trust_before_connecting = false,
      .bounds_a_trickled_header = true,
      .sees_an_oversized_header = true,
      .connection_reuse_checkable = true,
      .sends_on_dying_reused_connection = 2,  // libcurl resends it
      .refuses_a_name_whose_trailing_dot_differs = false,
      .verifies_a_short_ecdsa_signature = true,
      .skips_an_interim_answer = true,
      .sees_a_chunked_answer_cut_short = true,
      .sees_an_orderly_close_inside_the_body = true,
      .holds_a_document_it_reads = false,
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
  // Whether the abort lands before or during the exchange, the exchange ends as aborted.
  std::thread canceller([&] { transport->Abort(); });
  const auto failure = FailureOf([&] { Post(*transport, standin.Endpoint(), LoginBody(testing::kUser)); });
  canceller.join();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), ExchangeFailureKind::kAborted) << failure->what();
  standin.ClearFaults();
  EXPECT_NO_THROW(Post(*transport, standin.Endpoint(), LoginBody(testing::kUser))) << "the abort is used up";
}

// The stand-in under a name that is not loopback, reached only through a CONNECT proxy. The
// rest of the Proxy setting is tested on both platforms (soap_http_transport_test.cpp).
TEST(SoapHttpTransport, AProxyCarriesTheExchangeToAnotherHost) {
  StandinOptions options;
  options.certificate = "wronghost";  // issued for wrong.example.invalid
  StandinProcess named(options);
  testing::ConnectProxy proxy(named.Port());
  const std::string far_endpoint =
      "https://wrong.example.invalid:" + std::to_string(named.Port()) + "/DAzizudEDM/DAzizudEDM.svc";
  TransportSettings settings = TestSettings();
  settings.proxy = "http://127.0.0.1:" + std::to_string(proxy.Port());
  CurlTransport transport(settings);
  const std::string answer = Post(transport, far_endpoint, LoginBody(testing::kUser));
  EXPECT_NE(answer.find("SESSION_ID"), std::string::npos) << answer;
  EXPECT_EQ(proxy.Targets(), std::vector<std::string>{"wrong.example.invalid:" + std::to_string(named.Port())});
}

TEST(SoapHttpTransport, TheSystemsProxyVariablesApplyWhenTheSettingIsEmpty) {
  testing::RefusingPort refusing;
  const std::string dead_proxy = "http://127.0.0.1:" + std::to_string(refusing.Port());
  StandinProcess loopback;
  setenv("https_proxy", dead_proxy.c_str(), 1);
  CurlTransport transport(TestSettings());
  const auto far = FailureOf([&] {
    Post(transport, "https://integrator.example.invalid/DAzizudEDM/DAzizudEDM.svc", LoginBody(testing::kUser));
  });
  const auto near = FailureOf([&] { Post(transport, loopback.Endpoint(), LoginBody(testing::kUser)); });
  unsetenv("https_proxy");
  ASSERT_TRUE(far);
  EXPECT_NE(std::string(far->what()).find("(proxy " + dead_proxy + ")"), std::string::npos) << far->what();
  EXPECT_EQ(far->proxy(), dead_proxy);
  EXPECT_FALSE(near) << near->what();
}

}  // namespace
}  // namespace dazizud::transport_test
