// How the HTTP transport treats the integrator: which certificates it trusts and how long it
// waits. Taken from the installation's deployment settings.
#pragma once

#include <cstdint>
#include <string>

namespace dazizud {

struct TransportSettings {
  // PEM file of certificate authorities trusted besides the system's store; empty for none.
  std::string trusted_certificates;
  // Forgives exactly four certificate problems: validity dates, host name, unknown authority
  // (a self-signed certificate included) and revocation. A certificate whose key usage does
  // not allow a TLS server is refused all the same.
  bool accept_invalid_certificates = false;
  long connect_timeout = 30;  // seconds to establish a connection
  long stall_timeout = 120;   // seconds in which no byte moves before an exchange fails
  std::uint64_t max_response_bytes = 268435456;  // a larger answer body fails the exchange
};

}  // namespace dazizud
