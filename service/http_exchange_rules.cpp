/*
 * Implements the rules the transports share: the SOAP header lines, the refused-status test, the
 * memory of the kept connection's target, the stall window, the failure builders that stamp
 * endpoint, action and display proxy on each error, and the cause texts.
 */
#include "service/http_exchange_rules.h"

#include <utility>

#include "service/proxy_choice.h"

namespace dazizud {

std::vector<std::string> SoapHeaderLines(const SoapRequest& request) {
  return {"SOAPAction: \"" + request.action + "\"",
          request.utf8_in_header ? "Content-Type: text/xml; charset=\"utf-8\"" : "Content-Type: text/xml",
          "Connection: Keep-Alive"};
}

// Status 500 passes because SOAP faults arrive with it: 302 or 404 is refused, while 200 and 500
// are taken.
bool IsRefusedStatus(int status) { return status >= 300 && status != 500; }

// kept_ is overwritten before the answer, so after a change of target the next call to that same
// new target returns true; the very first call returns false.
bool KeptConnections::MayServe(const ConnectionTarget& target) {
  const bool same = kept_ == target;
  kept_ = target;
  return same;
}

bool StallWatch::Moved(std::uint64_t bytes, Clock::time_point now) {
  moved_ += bytes;
  // No window opens until a byte has moved, so calls with 0 before that never report a stall.
  if (!window_start_) {
    if (moved_ == 0) return false;
    window_start_ = now;
    moved_at_window_start_ = 0;
  }
  if (moved_ - moved_at_window_start_ >= kStallBytes) {
    window_start_ = now;
    moved_at_window_start_ = moved_;
    return false;
  }
  return now - *window_start_ >= limit_;
}

ExchangeFailures::ExchangeFailures(const SoapRequest& request, const std::string& proxy) {
  frame_.url = request.url;
  frame_.action = request.action;
  if (!proxy.empty()) frame_.proxy = ProxyForDisplay(proxy);
}

SoapHttpError ExchangeFailures::Of(ExchangeFailureKind kind, std::string cause, int system_code) const {
  ExchangeFailure failure = frame_;
  failure.kind = kind;
  failure.cause = std::move(cause);
  failure.system_code = system_code;
  return SoapHttpError(std::move(failure));
}

SoapHttpError ExchangeFailures::OfStatus(int status, std::string reason) const {
  ExchangeFailure failure = frame_;
  failure.kind = ExchangeFailureKind::kHttpStatus;
  failure.http_status = status;
  failure.cause = std::move(reason);
  return SoapHttpError(std::move(failure));
}

std::string HeaderTooLargeText() {
  return "The answer's header is larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
}

std::string AnswerTooLargeText(std::uint64_t max_response_bytes) {
  return "The answer is larger than " + std::to_string(max_response_bytes) + " bytes";
}

std::string StallText(long stall_timeout_seconds) {
  return "Operation timed out: less than " + std::to_string(kStallBytes) + " bytes moved in " +
         std::to_string(stall_timeout_seconds) + " seconds";
}

}  // namespace dazizud
