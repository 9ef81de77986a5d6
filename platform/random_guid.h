// GUIDs from the system's random source.
#pragma once

#include "base/guid.h"

namespace dazizud {

// Random version 4 UUIDs (RFC 4122 variant): getrandom on Linux, CoCreateGuid on Windows.
// Raises dazizud::Error when the system's random source fails.
class RandomGuidSource : public GuidSource {
 public:
  Guid NewGuid() override;
};

}  // namespace dazizud
