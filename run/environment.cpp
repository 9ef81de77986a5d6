/*
 * Reads the machine's local wall-clock time with its UTC offset, and makes random version 4 UUIDs
 * from getrandom.
 */
#include "run/environment.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <stdexcept>

namespace dazizud {

LocalTime SystemClock::Now() {
  const auto now = std::chrono::system_clock::now();
  const auto since_epoch = now.time_since_epoch();
  // Seconds and milliseconds both come from one reading, so the millisecond field belongs to the
  // same second that localtime_r splits up.
  const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  LocalTime time;
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  time.millisecond = static_cast<int>(millis);
  // tm_gmtoff counts seconds east of UTC, the same sign rule LocalTime uses.
  time.utc_offset_seconds = local.tm_gmtoff;
  return time;
}

Guid RandomGuidSource::NewGuid() {
  Guid guid{};
  std::size_t filled = 0;
  while (filled < guid.size()) {
    // getrandom may fill fewer bytes than asked for; the loop asks again for the rest and repeats
    // a call cut short by a signal, and any other failure throws.
    const ssize_t got = getrandom(guid.data() + filled, guid.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the system's random source failed");
    }
    filled += static_cast<std::size_t>(got);
  }
  guid[6] = static_cast<std::uint8_t>((guid[6] & 0x0F) | 0x40);  // version 4
  guid[8] = static_cast<std::uint8_t>((guid[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return guid;
}

}  // namespace dazizud
