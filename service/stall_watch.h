// The stall rule as a rate: an exchange stalls when less than kStallBytes move (both ways
// together) within the stall time-out. A window opens with the first request byte sent and
// opens anew whenever kStallBytes more have moved since it opened; an answer trickled a few
// bytes a second never falls silent, yet it stalls here.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "service/transport_settings.h"

namespace dazizud {

class StallWatch {
 public:
  using Clock = std::chrono::steady_clock;

  explicit StallWatch(long stall_timeout_seconds) : limit_(std::chrono::seconds(stall_timeout_seconds)) {}

  // Counts bytes that moved (sent or received) at now. Returns true when the exchange has
  // stalled: its open window passed the time-out with less than kStallBytes moved.
  bool Moved(std::uint64_t bytes, Clock::time_point now = Clock::now()) {
    moved_ += bytes;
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

  // The failure text of a stall after stall_timeout_seconds.
  static std::string Text(long stall_timeout_seconds) {
    return "Operation timed out: less than " + std::to_string(kStallBytes) + " bytes moved in " +
           std::to_string(stall_timeout_seconds) + " seconds";
  }

 private:
  Clock::duration limit_;
  std::uint64_t moved_ = 0;
  std::optional<Clock::time_point> window_start_;
  std::uint64_t moved_at_window_start_ = 0;
};

}  // namespace dazizud
