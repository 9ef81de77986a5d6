// A plain-HTTP relay between the sender and the stand-in that lets the integrator vanish at a
// chosen point of a run: once the answer to a named operation has been passed on, every
// connection is closed and new connections are refused. The point is found by reading the
// SOAPAction header of each request and the Content-Length of each answer, so it works only
// over plain HTTP.
#pragma once

#include <memory>
#include <string>

namespace dazizud::testing {

class GateRelay {
 public:
  // Relays 127.0.0.1:<ephemeral> to 127.0.0.1:upstream_port until the answer to
  // last_operation ("LoginRequest", ...) has been relayed whole.
  GateRelay(int upstream_port, std::string last_operation);
  ~GateRelay();
  GateRelay(const GateRelay&) = delete;
  GateRelay& operator=(const GateRelay&) = delete;

  int Port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dazizud::testing
