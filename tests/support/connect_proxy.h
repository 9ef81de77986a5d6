// A tiny HTTP proxy on loopback that knows only CONNECT: every tunnel it is asked for, to any
// host, leads to 127.0.0.1:<upstream_port>. So a test can use an endpoint with a host name
// that is not loopback (which the sender would never send through a proxy) and still reach
// its stand-in. It records the targets it was asked for.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dazizud::testing {

class ConnectProxy {
 public:
  explicit ConnectProxy(int upstream_port);
  ~ConnectProxy();
  ConnectProxy(const ConnectProxy&) = delete;
  ConnectProxy& operator=(const ConnectProxy&) = delete;

  int Port() const;
  // "host:port" of every CONNECT so far, in arrival order.
  std::vector<std::string> Targets() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dazizud::testing
