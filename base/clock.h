// Local time as the request stamps and the PDF search window need it. The real clock lives
// in platform/system_clock.h; tests pass a clock that reads what they set.
#pragma once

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

}  // namespace dazizud
