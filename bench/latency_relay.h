// A TCP relay on loopback that adds network latency, for machines without netem. Every chunk
// is held `delay` in each direction (so a round trip costs twice that), and a new connection
// carries no data before one round trip has passed, as a TCP handshake would cost.
#pragma once

#include <chrono>
#include <memory>

namespace dazizud::bench {

class LatencyRelay {
 public:
  // Listens on 127.0.0.1 on an ephemeral port and relays each connection to
  // 127.0.0.1:upstream_port. Raises std::runtime_error when it cannot listen.
  LatencyRelay(int upstream_port, std::chrono::milliseconds delay);
  ~LatencyRelay();  // stops accepting; connections still open end with their peers
  LatencyRelay(const LatencyRelay&) = delete;
  LatencyRelay& operator=(const LatencyRelay&) = delete;

  int Port() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace dazizud::bench
