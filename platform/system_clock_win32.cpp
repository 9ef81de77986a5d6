#include "platform/system_clock.h"

#include <windows.h>

namespace dazizud {

namespace {

long long Ticks(const SYSTEMTIME& time) {
  FILETIME file{};
  SystemTimeToFileTime(&time, &file);
  return static_cast<long long>((static_cast<unsigned long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime);
}

}  // namespace

LocalTime SystemClock::Now() {
  // One reading of UTC turned into local time by the zone's rules for that moment, so the
  // time and its offset always belong together, also across a change of summer time.
  SYSTEMTIME utc{};
  GetSystemTime(&utc);
  SYSTEMTIME local{};
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
  constexpr long long kTicksPerSecond = 10'000'000;
  const long long offset_seconds = (Ticks(local) - Ticks(utc)) / kTicksPerSecond;
  LocalTime time;
  time.year = local.wYear;
  time.month = local.wMonth;
  time.day = local.wDay;
  time.hour = local.wHour;
  time.minute = local.wMinute;
  time.second = local.wSecond;
  time.millisecond = local.wMilliseconds;
  time.utc_offset_seconds = static_cast<long>(offset_seconds);
  return time;
}

}  // namespace dazizud
