// How the HTTP transport treats the integrator's server: which certificates it trusts and how
// patiently it waits. The installation's deployment file gives these values.
#pragma once

#include <cstdint>
#include <string>

namespace dazizud {

struct TransportSettings {
  // A PEM file of certificate authorities trusted besides the system's store; empty for none.
  std::string trusted_certificates;
  // Waives exactly four certificate checks: validity dates, host name, unknown or untrusted
  // authority (a self-signed certificate included) and revocation. Key usage is still judged.
  bool accept_invalid_certificates = false;
  // Seconds to establish a connection, TLS handshake included.
  long connect_timeout = 30;
  // Seconds in which no byte moves either way before an exchange fails.
  long stall_timeout = 120;
  // A larger answer body fails the exchange instead of exhausting memory.
  std::uint64_t max_response_bytes = 268435456;
};

}  // namespace dazizud
