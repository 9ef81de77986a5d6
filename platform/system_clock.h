// The machine's local time with the zone's offset at that moment.
#pragma once

#include "base/clock.h"

namespace dazizud {

// localtime_r and tm_gmtoff on Linux; GetLocalTime and the time-zone information on Windows.
class SystemClock : public Clock {
 public:
  LocalTime Now() override;
};

}  // namespace dazizud
