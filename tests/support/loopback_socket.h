// Plain TCP sockets on 127.0.0.1 for the relays that tests and benchmarks put between the
// sender and the stand-in.
#pragma once

#include <cstddef>

namespace dazizud::testing {

// A listening socket on an ephemeral loopback port, whose number goes to port. Raises
// std::runtime_error naming `who` when it cannot listen.
int ListenLoopback(int& port, const char* who);

// A connected socket to 127.0.0.1:port with TCP_NODELAY set, or -1 when the connection is
// refused.
int ConnectLoopback(int port);

// Sends every byte (no SIGPIPE); false when the peer went away.
bool SendAll(int fd, const char* data, std::size_t size);

void SetNoDelay(int fd);

}  // namespace dazizud::testing
