/*
 * ConnectProxy accepts loopback connections on its own thread and gives each one a thread. That
 * thread reads a CONNECT head, records its target, connects to the single upstream port whatever
 * the target names, answers 200, and then relays bytes both ways until either side ends. Targets
 * and sockets are shared under the mutex. The destructor shuts the listener so Accept returns,
 * shuts every tunnel socket so the relays end, joins them, and only then closes descriptors.
 */
#include "tests/support/connect_proxy.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "tests/support/loopback_socket.h"

namespace dazizud::testing {

struct ConnectProxy::Impl {
  int upstream_port = 0;
  int port = 0;
  int listener = -1;
  mutable std::mutex mutex;
  std::vector<std::string> targets;
  std::vector<int> sockets;  // every socket a tunnel holds, shut down at the end
  std::vector<std::thread> tunnels;
  std::thread acceptor;

  void Tunnel(int client) {
    std::string head;
    char buffer[16384];
    while (head.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      head.append(buffer, static_cast<std::size_t>(got));
    }
    const std::size_t space = head.find(' ');
    const std::size_t end = head.find(' ', space + 1);
    // The request line needs a method of exactly "CONNECT" and a second space; otherwise the
    // thread returns and leaves the client socket for the destructor.
    if (head.compare(0, space, "CONNECT") != 0 || end == std::string::npos) return;
    const int server = ConnectLoopback(upstream_port);
    {
      std::lock_guard lock(mutex);
      // The target is recorded even when the upstream connection fails; only an opened upstream
      // socket is listed for shutdown.
      targets.push_back(head.substr(space + 1, end - space - 1));
      if (server >= 0) sockets.push_back(server);
    }
    if (server < 0) return;
    const std::string ok = "HTTP/1.1 200 Connection established\r\n\r\n";
    if (!SendAll(client, ok.data(), ok.size())) return;
    for (;;) {
      pollfd fds[] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      // A failed poll is simply retried.
      if (poll(fds, 2, -1) < 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].revents == 0) continue;
        const ssize_t got = recv(fds[i].fd, buffer, sizeof buffer, 0);
        // End of stream or a failure in either direction shuts both sockets, which also ends the
        // other direction; closing them is left to the destructor.
        if (got <= 0 || !SendAll(fds[1 - i].fd, buffer, static_cast<std::size_t>(got))) {
          shutdown(client, SHUT_RDWR);
          shutdown(server, SHUT_RDWR);
          return;
        }
      }
    }
  }

  void Accept() {
    for (;;) {
      const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;  // the listener was shut down
      std::lock_guard lock(mutex);
      sockets.push_back(client);
      tunnels.emplace_back([this, client] { Tunnel(client); });
    }
  }
};

ConnectProxy::ConnectProxy(int upstream_port) : impl_(std::make_unique<Impl>()) {
  impl_->upstream_port = upstream_port;
  impl_->listener = ListenLoopback(impl_->port, "CONNECT proxy");
  impl_->acceptor = std::thread([this] { impl_->Accept(); });
}

ConnectProxy::~ConnectProxy() {
  shutdown(impl_->listener, SHUT_RDWR);
  impl_->acceptor.join();
  {
    std::lock_guard lock(impl_->mutex);
    for (const int fd : impl_->sockets) shutdown(fd, SHUT_RDWR);
  }
  for (std::thread& tunnel : impl_->tunnels) tunnel.join();
  for (const int fd : impl_->sockets) close(fd);
  close(impl_->listener);
}

int ConnectProxy::Port() const { return impl_->port; }

std::vector<std::string> ConnectProxy::Targets() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->targets;
}

}  // namespace dazizud::testing
