// Transport settings for talking to a test's stand-in: the private CA as the trusted
// authority, and time-outs of 2 s so that a fault ends a test quickly.
#pragma once

#include "service/transport_settings.h"
#include "tests/support/standin_process.h"

namespace dazizud::testing {

inline TransportSettings StandinTransport() {
  TransportSettings settings;
  settings.trusted_certificates = TestCa::Get().CaFile();
  settings.connect_timeout = 2;
  settings.stall_timeout = 2;
  return settings;
}

}  // namespace dazizud::testing
