// GUIDs for the transaction ids of the requests. The real source lives in
// platform/random_guid.h; tests pass one that counts.
#pragma once

#include <array>
#include <cstdint>

namespace dazizud {

// Sixteen bytes in the order they are written out: the first byte gives the first two hex
// digits of the text form.
using Guid = std::array<std::uint8_t, 16>;

class GuidSource {
 public:
  virtual ~GuidSource() = default;
  virtual Guid NewGuid() = 0;
};

}  // namespace dazizud
