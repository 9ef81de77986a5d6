/*
 * Each accepted client gets a detached thread that connects to the upstream port and runs two
 * Directions, one per way. Each Direction's reader and writer threads share a mutex-guarded queue.
 * The reader stamps each chunk with a release time and the writer holds it until then. An empty
 * chunk carries end of stream, so the writer half-closes its side. The destructor shuts the
 * listener down, which ends the accept loop.
 */
#include "bench/latency_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/loopback_socket.h"

namespace dazizud::bench {

namespace {

using Clock = std::chrono::steady_clock;

// One read's worth of bytes and the earliest moment the writer may send them.
struct Chunk {
  Clock::time_point release;
  std::string bytes;  // empty: the sender closed its side
};

// One direction of one connection: a reader stamps each chunk with its release time, a
// writer passes it on no earlier than that. Order is kept because release times only grow.
class Direction {
 public:
  Direction(int from, int to, Clock::duration delay, Clock::time_point usable_at)
      : from_(from), to_(to), delay_(delay), usable_at_(usable_at) {}

  // The writer gets its own thread and the reader runs on the caller's, so Run returns only when
  // both have ended.
  void Run() {
    std::thread writer([this] { Write(); });
    Read();
    writer.join();
  }

 private:
  void Read() {
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(from_, buffer, sizeof buffer);
      // With a 50 ms delay and a connection at t=0, usable_at is 100 ms. A chunk read at 10 ms is
      // released at 150 ms, and one read at 200 ms at 250 ms.
      const Clock::time_point at = std::max(Clock::now(), usable_at_) + delay_;
      Push({at, n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string()});
      // A read error (n < 0) also queues the empty end marker, so the writer treats it like the
      // peer closing.
      if (n <= 0) return;
    }
  }

  void Push(Chunk chunk) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(chunk));
    ready_.notify_one();
  }

  void Write() {
    for (;;) {
      Chunk chunk;
      {
        std::unique_lock lock(mutex_);
        // The predicate guards against spurious wakeups.
        ready_.wait(lock, [this] { return !queue_.empty(); });
        chunk = std::move(queue_.front());
        queue_.pop_front();
      }
      // The held time is the point of the relay: this is the simulated wire.
      std::this_thread::sleep_until(chunk.release);
      if (chunk.bytes.empty()) {
        shutdown(to_, SHUT_WR);
        return;
      }
      for (std::size_t done = 0; done < chunk.bytes.size();) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would
        // end the process.
        const ssize_t n = send(to_, chunk.bytes.data() + done, chunk.bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
          shutdown(from_, SHUT_RD);  // ends the reader, whose end marker then goes unread
          return;
        }
        done += static_cast<std::size_t>(n);
      }
    }
  }

  int from_;
  int to_;
  Clock::duration delay_;
  Clock::time_point usable_at_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Chunk> queue_;
};

void Relay(int client, int upstream_port, Clock::duration delay) {
  // Taken before the upstream connect, so the simulated handshake starts at accept time.
  const Clock::time_point usable_at = Clock::now() + 2 * delay;
  const int server = testing::ConnectLoopback(upstream_port);
  // When the upstream connection fails, the client is closed without any data.
  if (server >= 0) {
    testing::SetNoDelay(client);
    Direction up(client, server, delay, usable_at);
    Direction down(server, client, delay, usable_at);
    // Four threads serve one connection: this one and up_thread, each with the writer its Run
    // starts.
    std::thread up_thread([&up] { up.Run(); });
    down.Run();
    up_thread.join();
    // Closed only once both directions are done, since either writer may still send on it.
    close(server);
  }
  close(client);
}

}  // namespace

// Shared through a shared_ptr, though the acceptor copies out the values it needs and holds no
// reference to Impl.
struct LatencyRelay::Impl {
  int listener = -1;
  int port = 0;
  std::thread acceptor;
};

LatencyRelay::LatencyRelay(int upstream_port, std::chrono::milliseconds delay) : impl_(std::make_shared<Impl>()) {
  impl_->listener = testing::ListenLoopback(impl_->port, "latency relay");
  const int listener = impl_->listener;
  impl_->acceptor = std::thread([listener, upstream_port, delay] {
    for (;;) {
      // SOCK_CLOEXEC keeps accepted sockets out of programs this process starts with exec.
      const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;  // the listener was shut down
      }
      // Detached, so the acceptor never waits on a connection; Relay closes the client itself.
      std::thread(Relay, client, upstream_port, Clock::duration(delay)).detach();
    }
  });
}

LatencyRelay::~LatencyRelay() {
  // Shutting down first wakes the blocked accept4; closing waits until after join so the
  // descriptor is not freed while the acceptor may still use it.
  shutdown(impl_->listener, SHUT_RDWR);
  impl_->acceptor.join();
  close(impl_->listener);
}

int LatencyRelay::Port() const { return impl_->port; }

}  // namespace dazizud::bench
