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
  // An exchange stalls, and fails, when less than kStallBytes move (both ways together) within
  // this many seconds, counted from the first request byte sent.
  long stall_timeout = 120;
  // A larger answer body fails the exchange instead of exhausting memory.
  std::uint64_t max_response_bytes = 268435456;
  // Lets the TLS handshake complete with a server that does not support secure renegotiation
  // (RFC 5746), which OpenSSL 3 otherwise refuses ("unsafe legacy renegotiation disabled").
  // Linux only: through WinHTTP the system's TLS (SChannel) decides, with no switch to set.
  bool allow_legacy_renegotiation = false;
  // The proxy: empty for the system's settings (Linux: the proxy environment variables;
  // Windows: its automatic or Internet Options proxy), "none" (any letter case) for a direct
  // connection, otherwise the proxy's URL ("http://host:port", or "host:port"). A loopback
  // endpoint never goes through a proxy.
  std::string proxy;
};

// The least an exchange must move within stall_timeout seconds: 1 KiB.
inline constexpr std::uint64_t kStallBytes = 1024;

}  // namespace dazizud
