// Stand-ins for the side effects a run takes from its environment: a clock that reads what the
// test set, GUIDs that count up, and a shell opener that records instead of opening.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/guid.h"
#include "base/shell_opener.h"

namespace dazizud::testing {

// 10 March 2021, 14:05:09.007 in Turkey time (UTC+03:00).
inline constexpr LocalTime kMarch2021Afternoon{2021, 3, 10, 14, 5, 9, 7, 3 * 3600};

// Always reads `now`; a test may change it between calls.
class FakeClock : public Clock {
 public:
  FakeClock() = default;
  explicit FakeClock(const LocalTime& at) : now(at) {}
  LocalTime Now() override { return now; }

  LocalTime now = kMarch2021Afternoon;
};

// 00000000-0000-4000-8000-000000000000: the version and variant bits of a random GUID.
inline constexpr Guid kVersion4Base{0, 0, 0, 0, 0, 0, 0x40, 0, 0x80, 0, 0, 0, 0, 0, 0, 0};

// Each GUID is `base` with its last byte counting up from 01.
class CountingGuids : public GuidSource {
 public:
  CountingGuids() = default;
  explicit CountingGuids(const Guid& base) : base_(base) {}
  Guid NewGuid() override {
    Guid guid = base_;
    guid[15] = ++count_;
    return guid;
  }

 private:
  Guid base_{};
  std::uint8_t count_ = 0;
};

// Records every path it is asked to open, in order; opens nothing.
class RecordingOpener : public ShellOpener {
 public:
  void Open(const std::string& path) override { opened.push_back(path); }
  std::vector<std::string> opened;
};

}  // namespace dazizud::testing
