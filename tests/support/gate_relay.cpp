/*
 * Relays plain HTTP from loopback clients to an upstream port on one background thread, and closes
 * the gate once a chosen operation has been answered. Loop polls a stop eventfd, the listener and
 * both sockets of each Connection. Pump copies bytes one way and learns each request's SOAPAction.
 * After every complete answer, Pump checks whether that answer was for last_operation. The
 * destructor signals the eventfd and joins the thread, which owns every socket until then.
 */
#include "tests/support/gate_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/loopback_socket.h"

namespace dazizud::testing {

namespace {

// One relayed TCP pair; both fds become -1 once either side ends, which marks the pair for removal
// after the poll round.
struct Connection {
  int client = -1;
  int server = -1;
  std::string request;     // request bytes since the last complete answer (headers suffice)
  std::string answer;      // bytes of the answer being relayed
  std::string operation;   // SOAPAction of the request being answered
};

// Takes the quoted value after an exact, case-sensitive header: SOAPAction: "LoginRequest" gives
// LoginRequest; empty when absent or unclosed.
std::string SoapAction(const std::string& request) {
  const std::string header = "SOAPAction: \"";
  const std::size_t at = request.find(header);
  if (at == std::string::npos) return "";
  const std::size_t end = request.find('"', at + header.size());
  return end == std::string::npos ? "" : request.substr(at + header.size(), end - at - header.size());
}

// True when answer holds a whole HTTP answer with a Content-Length.
bool AnswerComplete(const std::string& answer) {
  const std::size_t head_end = answer.find("\r\n\r\n");
  if (head_end == std::string::npos) return false;
  const std::string head = answer.substr(0, head_end);
  const std::size_t at = head.find("Content-Length:");
  if (at == std::string::npos) return false;
  // 15 is the length of "Content-Length:"; with the blank line found at offset 100 and a length of
  // 50, the answer is whole once it holds 154 bytes.
  const unsigned long length = std::strtoul(head.c_str() + at + 15, nullptr, 10);
  return answer.size() >= head_end + 4 + length;
}

}  // namespace

struct GateRelay::Impl {
  int upstream_port = 0;
  std::string last_operation;
  int port = 0;
  int listener = -1;
  int stop = eventfd(0, EFD_CLOEXEC);
  std::vector<Connection> connections;
  std::thread thread;

  void CloseAll() {
    for (Connection& c : connections) {
      close(c.client);
      close(c.server);
    }
    connections.clear();
  }

  // Returns false when the gate has just closed.
  bool Pump(Connection& c, bool from_client) {
    char buffer[16384];
    const ssize_t got = recv(from_client ? c.client : c.server, buffer, sizeof buffer, 0);
    // Either side ending ends the pair; returning true keeps the round going, and erase_if drops
    // the pair afterwards.
    if (got <= 0) {
      close(c.client);
      close(c.server);
      c.client = c.server = -1;
      return true;
    }
    const std::size_t size = static_cast<std::size_t>(got);
    if (from_client) {
      // Only the headers are needed for SOAPAction, so stored request text stops growing near 64
      // KiB.
      if (c.request.size() < 65536) c.request.append(buffer, size);
      if (c.operation.empty()) c.operation = SoapAction(c.request);
      SendAll(c.server, buffer, size);
      return true;
    }
    c.answer.append(buffer, size);
    SendAll(c.client, buffer, size);
    // The bytes are forwarded before this check, so the client already has the whole last answer
    // when the gate closes.
    if (!AnswerComplete(c.answer)) return true;
    const bool gate_closes = c.operation == last_operation;
    c.request.clear();
    c.answer.clear();
    c.operation.clear();
    if (!gate_closes) return true;
    // The integrator vanishes: kept connections die and the port refuses from now on.
    CloseAll();
    shutdown(listener, SHUT_RDWR);
    close(listener);
    listener = -1;
    return false;
  }

  void Loop() {
    for (;;) {
      std::vector<pollfd> fds{{stop, POLLIN, 0}, {listener, POLLIN, 0}};
      for (const Connection& c : connections) {
        fds.push_back({c.client, POLLIN, 0});
        fds.push_back({c.server, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents != 0) break;
      // After the gate closes listener is -1, and poll ignores negative fds.
      if (listener >= 0 && fds[1].revents != 0) {
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        const int server = client >= 0 ? ConnectLoopback(upstream_port) : -1;
        if (server >= 0) {
          connections.push_back({client, server, "", "", ""});
        } else if (client >= 0) {
          close(client);
        }
        continue;
      }
      bool open = true;
      // From index 2 the entries come in pairs, one pair per connection: even i is the client side
      // and odd i the server side; the round stops once the gate has closed.
      for (std::size_t i = 0; open && i < fds.size() - 2; ++i) {
        if (fds[i + 2].revents == 0) continue;
        open = Pump(connections[i / 2], i % 2 == 0);
      }
      std::erase_if(connections, [](const Connection& c) { return c.client < 0; });
    }
    CloseAll();
  }
};

GateRelay::GateRelay(int upstream_port, std::string last_operation) : impl_(std::make_unique<Impl>()) {
  impl_->upstream_port = upstream_port;
  impl_->last_operation = std::move(last_operation);
  impl_->listener = ListenLoopback(impl_->port, "gate relay");
  impl_->thread = std::thread([this] { impl_->Loop(); });
}

GateRelay::~GateRelay() {
  const uint64_t one = 1;
  // Loop leaves only through the eventfd, so join would never return if this write failed.
  if (write(impl_->stop, &one, sizeof one) != sizeof one) std::abort();
  impl_->thread.join();
  if (impl_->listener >= 0) close(impl_->listener);
  close(impl_->stop);
}

int GateRelay::Port() const { return impl_->port; }

}  // namespace dazizud::testing
