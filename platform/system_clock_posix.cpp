/*
 * Reads the system clock once and splits it into local calendar fields, milliseconds and the
 * zone's offset.
 */
#include "platform/system_clock.h"

#include <chrono>
#include <ctime>

namespace dazizud {

LocalTime SystemClock::Now() {
  const auto now = std::chrono::system_clock::now();
  const auto since_epoch = now.time_since_epoch();
  const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  // Taken from the same reading as the seconds, so the milliseconds belong to that second.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count() % 1000;
  std::tm local{};
  // localtime_r fills the caller's struct, so concurrent calls do not share one result.
  localtime_r(&seconds, &local);
  LocalTime time;
  // tm_year counts from 1900 and tm_mon from 0, so tm_mon 0 becomes month 1.
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  time.millisecond = static_cast<int>(millis);
  // tm_gmtoff is seconds east of UTC, so +03:00 gives 10800.
  time.utc_offset_seconds = local.tm_gmtoff;
  return time;
}

}  // namespace dazizud
