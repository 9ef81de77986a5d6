// The side effects the core does not perform itself: the clock, the GUID source and the
// desktop's opener. Real implementations live beside the interfaces; tests pass fakes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dazizud {

// A local wall-clock reading with the zone's offset from UTC at that moment.
struct LocalTime {
  int year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  long utc_offset_seconds = 0;  // east of UTC is positive
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
};

// localtime_r and tm_gmtoff of the machine.
class SystemClock : public Clock {
 public:
  LocalTime Now() override;
};

using Guid = std::array<std::uint8_t, 16>;

class GuidSource {
 public:
  virtual ~GuidSource() = default;
  virtual Guid NewGuid() = 0;
};

// Random version 4 UUIDs from the system's random source.
class RandomGuidSource : public GuidSource {
 public:
  Guid NewGuid() override;
};

// The shell's "open": hands a document to its associated program or starts a program.
// Never waits and never reports a failure.
class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  virtual void Open(const std::string& path) = 0;
};

}  // namespace dazizud
