// What the two HTTP transports (libcurl on Linux, WinHTTP on Windows) share, so that both keep
// one wire, one set of limits and one set of failures: the user agent and the request's own
// header lines, the answer's limits and the statuses refused, the rule of which kept
// connection an exchange may ride, the stall watch, the stop request, and the failures of an
// exchange with their causes' words. The framing rule lives in service/answer_framing.h, the
// Content-Type rule in service/content_type_rule.h.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "service/soap_errors.h"
#include "service/transport.h"
#include "service/transport_settings.h"

namespace dazizud {

inline constexpr char kUserAgent[] = "Velmora SOAP 1.3";

// The request's own header lines, in their order: SOAPAction, Content-Type, Connection.
// Host, User-Agent, Cache-Control, Pragma and Content-Length are the HTTP stack's to add.
std::vector<std::string> SoapHeaderLines(const SoapRequest& request);

// The whole header of an answer, every line together, is held to this size (libcurl holds
// one line of at most 100 KiB, Windows a header of 64 KiB unless told otherwise).
inline constexpr std::uint64_t kMaxHeaderBytes = 100 * 1024;

// An answer of this status is refused before its body is read: 300 and above, except 500,
// with which the integrator delivers its SOAP faults.
bool IsRefusedStatus(int status);

// Where an exchange's connection leads: the server and the way to it.
struct ConnectionTarget {
  std::string origin;  // scheme://host:port
  std::string proxy;   // the proxy on the way, as the transport names it; empty when direct
  bool operator==(const ConnectionTarget&) const = default;
};

// The connection-reuse rule. One connection is kept alive between exchanges to the same
// target, so the login, the lookup and the PDF retrieval share one handshake; a connection
// kept for another target is of no further use and is closed rather than left idle until the
// program ends. (A request that asks for a fresh connection gets one of its own, closed
// afterwards; any failed exchange closes every kept connection. Nothing is ever retried.)
class KeptConnections {
 public:
  // Whether the connections kept after earlier exchanges may serve an exchange to target;
  // false when the transport must close them first. Remembers target either way.
  bool MayServe(const ConnectionTarget& target);

 private:
  std::optional<ConnectionTarget> kept_;
};

// The stall rule as a rate: an exchange stalls when less than kStallBytes move (both ways
// together) within the stall time-out. A window opens with the first request byte sent and
// opens anew whenever kStallBytes more have moved since it opened; an answer trickled a few
// bytes a second never falls silent, yet it stalls here. Connecting stays under the connect
// time-out alone.
class StallWatch {
 public:
  using Clock = std::chrono::steady_clock;

  explicit StallWatch(long stall_timeout_seconds) : limit_(std::chrono::seconds(stall_timeout_seconds)) {}

  // Counts bytes that moved (sent or received, 0 to only look at the time) at now. Returns
  // true when the exchange has stalled: its open window passed the time-out with less than
  // kStallBytes moved.
  bool Moved(std::uint64_t bytes, Clock::time_point now = Clock::now());

 private:
  Clock::duration limit_;
  std::uint64_t moved_ = 0;
  std::optional<Clock::time_point> window_start_;
  std::uint64_t moved_at_window_start_ = 0;
};

// A stop request: set from any thread or a signal handler (it only sets a flag), taken by the
// exchange it ends, or else by the next one.
class StopRequest {
 public:
  void Set() { requested_.store(true); }
  bool Pending() const { return requested_.load(); }
  // True once for each request: the exchange that takes it ends as aborted.
  bool Take() { return requested_.exchange(false); }

 private:
  std::atomic<bool> requested_{false};
};

// The failures of one exchange: each names the request's endpoint and action and the proxy on
// the way (ConnectionTarget::proxy; a failure shows it without user name or password).
class ExchangeFailures {
 public:
  ExchangeFailures() = default;
  ExchangeFailures(const SoapRequest& request, const std::string& proxy);

  // Any kind but kHttpStatus; system_code is the HTTP stack's error number where there is one.
  SoapHttpError Of(ExchangeFailureKind kind, std::string cause = {}, int system_code = 0) const;
  // An answer of a refused status, with its reason phrase.
  SoapHttpError OfStatus(int status, std::string reason) const;

 private:
  ExchangeFailure frame_;
};

// The causes' words the transports share (the framing's are in service/answer_framing.h).
std::string HeaderTooLargeText();
std::string AnswerTooLargeText(std::uint64_t max_response_bytes);
std::string StallText(long stall_timeout_seconds);

}  // namespace dazizud
