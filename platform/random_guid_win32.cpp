#include "platform/random_guid.h"

#include <objbase.h>

#include "base/errors.h"

namespace dazizud {

Guid RandomGuidSource::NewGuid() {
  GUID made{};
  if (FAILED(CoCreateGuid(&made))) throw Error("the system's GUID generator failed");
  // The registry form writes the first three fields as numbers, most significant digit
  // first, then the eight bytes as they stand.
  Guid guid{};
  for (int i = 0; i < 4; ++i) guid[i] = static_cast<std::uint8_t>(made.Data1 >> (24 - 8 * i));
  guid[4] = static_cast<std::uint8_t>(made.Data2 >> 8);
  guid[5] = static_cast<std::uint8_t>(made.Data2);
  guid[6] = static_cast<std::uint8_t>(made.Data3 >> 8);
  guid[7] = static_cast<std::uint8_t>(made.Data3);
  for (int i = 0; i < 8; ++i) guid[8 + i] = made.Data4[i];
  return guid;
}

}  // namespace dazizud
