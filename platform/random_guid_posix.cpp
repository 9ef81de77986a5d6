/*
 * Fills a Guid from getrandom and then stamps the version and variant bits, so every result reads
 * as a random version 4 UUID.
 */
#include "platform/random_guid.h"

#include <sys/random.h>

#include <cerrno>

#include "base/errors.h"

namespace dazizud {

Guid RandomGuidSource::NewGuid() {
  Guid guid{};
  std::size_t filled = 0;
  // getrandom may return fewer bytes than asked, so the loop asks again for the rest.
  while (filled < guid.size()) {
    const ssize_t got = getrandom(guid.data() + filled, guid.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw Error("the system's random source failed");
    }
    filled += static_cast<std::size_t>(got);
  }
  // Keeps the low nibble and sets the high one to 4: 0xFF becomes 0x4F; on byte 8, 0xFF becomes
  // 0xBF (top bits 10).
  guid[6] = static_cast<std::uint8_t>((guid[6] & 0x0F) | 0x40);  // version 4
  guid[8] = static_cast<std::uint8_t>((guid[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return guid;
}

}  // namespace dazizud
