// What both HTTP transports share, without a transport: the failures' texts made from their
// fields, the stall rule on a clock the test sets, and which kept connection an exchange may
// ride. The transports' own tests check the same texts over the wire.
#include "service/http_exchange_rules.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dazizud {
namespace {

using Kind = ExchangeFailureKind;

TEST(ExchangeFailure, TheTextIsMadeFromTheFields) {
  const SoapRequest request{.url = "https://a.example/s.svc", .action = "LoginRequest"};
  const std::string endpoint = " - URL:https://a.example/s.svc - SOAPAction:LoginRequest";
  const ExchangeFailures direct(request, "");
  const ExchangeFailures proxied(request, "http://user:secret@10.0.0.1:3128");  // shown without its credentials
  struct Case {
    const char* what;
    SoapHttpError failure;
    std::string text;
    std::string summary;  // the text without the endpoint and action
  } cases[] = {
      {"invalid URL", direct.Of(Kind::kInvalidUrl),
       "Invalid url 'https://a.example/s.svc' - only supports 'http' and 'https' schemes",
       "Invalid url 'https://a.example/s.svc' - only supports 'http' and 'https' schemes"},
      {"status", direct.OfStatus(404, "Not Found"), "Not Found (404) - 'https://a.example/s.svc'",
       "Not Found (404) - 'https://a.example/s.svc'"},
      {"status without a reason", direct.OfStatus(503, ""), " (503) - 'https://a.example/s.svc'",
       " (503) - 'https://a.example/s.svc'"},
      {"Content-Type", direct.Of(Kind::kRefusedContentType, "text/html"),
       "Received content of invalid Content-Type setting: text/html - SOAP expects \"text/xml\"",
       "Received content of invalid Content-Type setting: text/html - SOAP expects \"text/xml\""},
      {"aborted", proxied.Of(Kind::kAborted), "Operation aborted", "Operation aborted"},
      {"connection", direct.Of(Kind::kConnection, "Could not connect", 7), "Could not connect" + endpoint,
       "Could not connect"},
      {"through a proxy", proxied.Of(Kind::kConnection, "Could not connect", 7),
       "Could not connect (proxy http://10.0.0.1:3128)" + endpoint, "Could not connect (proxy http://10.0.0.1:3128)"},
      {"TLS", direct.Of(Kind::kTls, "bad certificate", 60), "bad certificate" + endpoint, "bad certificate"},
      {"time-out", direct.Of(Kind::kTimeout, StallText(2), 28),
       "Operation timed out: less than 1024 bytes moved in 2 seconds" + endpoint,
       "Operation timed out: less than 1024 bytes moved in 2 seconds"},
      {"size", direct.Of(Kind::kSizeLimit, AnswerTooLargeText(100000), 63),
       "The answer is larger than 100000 bytes" + endpoint, "The answer is larger than 100000 bytes"},
      {"header size", direct.Of(Kind::kSizeLimit, HeaderTooLargeText(), 56),
       "The answer's header is larger than 102400 bytes" + endpoint, "The answer's header is larger than 102400 bytes"},
      {"framing", direct.Of(Kind::kFraming, "cut short", 18), "cut short" + endpoint, "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.failure.what(), c.text);
    EXPECT_EQ(c.failure.Summary(), c.summary);
    EXPECT_EQ(c.failure.url(), request.url);
    EXPECT_EQ(c.failure.action(), request.action);
  }
  const SoapHttpError status = direct.OfStatus(404, "Not Found");
  EXPECT_EQ(status.http_status(), 404);
  EXPECT_EQ(status.system_code(), 0);
  EXPECT_EQ(status.cause(), "Not Found");
  const SoapHttpError refused = proxied.Of(Kind::kConnection, "Could not connect", 7);
  EXPECT_EQ(refused.http_status(), 0);
  EXPECT_EQ(refused.system_code(), 7);
  EXPECT_EQ(refused.proxy(), "http://10.0.0.1:3128");
  EXPECT_EQ(refused.cause(), "Could not connect");
}

TEST(StallWatch, AnExchangeStallsWhenTooFewBytesMoveInTheTimeOut) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  struct Step {
    milliseconds at;
    std::uint64_t bytes;
    bool stalled;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;  // with a stall time-out of 2 s
  } cases[] = {
      {"nothing sent yet: connecting is not watched", {{seconds(0), 0, false}, {seconds(60), 0, false}}},
      {"silence after the first bytes",
       {{seconds(0), 10, false}, {milliseconds(1999), 0, false}, {seconds(2), 0, true}}},
      {"a trickle below the rate",
       {{seconds(0), 10, false}, {seconds(1), 500, false}, {milliseconds(1900), 500, false}, {seconds(2), 3, true}}},
      {"1 KiB in time opens a new window",
       {{seconds(0), 10, false}, {milliseconds(1500), 1014, false}, {milliseconds(3400), 0, false},
        {milliseconds(3500), 0, true}}},
      {"a steady flow never stalls",
       {{seconds(0), 2048, false}, {seconds(1), 2048, false}, {seconds(2), 2048, false}, {seconds(3), 2048, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StallWatch watch(2);
    const StallWatch::Clock::time_point start{};
    for (const Step& step : c.steps) {
      EXPECT_EQ(watch.Moved(step.bytes, start + step.at), step.stalled)
          << step.bytes << " bytes at " << step.at.count() << " ms";
    }
  }
}

TEST(KeptConnections, OnlyTheSameServerTheSameWayRidesAKeptConnection) {
  KeptConnections kept;
  const ConnectionTarget integrator{"https://a.example:443", ""};
  struct Step {
    ConnectionTarget target;
    bool may_serve;
  } steps[] = {
      {integrator, false},  // nothing kept yet
      {integrator, true},
      {{"https://a.example:8443", ""}, false},
      {integrator, false},
      {{"https://a.example:443", "http://10.0.0.1:3128"}, false},
      {{"https://a.example:443", "http://10.0.0.1:3128"}, true},
      {{"http://a.example:443", "http://10.0.0.1:3128"}, false},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(kept.MayServe(step.target), step.may_serve) << step.target.origin << " via " << step.target.proxy;
  }
}

TEST(SoapHeaderLines, TheActionComesBeforeTheContentType) {
  const std::string body = "<x/>";
  EXPECT_EQ(SoapHeaderLines({.action = "GetInvoiceRequest", .body = body}),
            (std::vector<std::string>{"SOAPAction: \"GetInvoiceRequest\"", "Content-Type: text/xml; charset=\"utf-8\"",
                                      "Connection: Keep-Alive"}));
  EXPECT_EQ(SoapHeaderLines({.action = "", .utf8_in_header = false}),
            (std::vector<std::string>{"SOAPAction: \"\"", "Content-Type: text/xml", "Connection: Keep-Alive"}));
}

}  // namespace
}  // namespace dazizud
