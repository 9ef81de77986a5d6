#include "bench/win32/first_paint.h"

#include <cstdio>

namespace dazizud {

void ReportFirstPaint() {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  // 100-ns ticks since 1601 to milliseconds since 1970, the clock the launching script reads.
  std::printf("first-paint-unix-ms %.1f\n", static_cast<double>(ticks - 116444736000000000ULL) / 10000.0);
  std::fflush(stdout);
}

}  // namespace dazizud
