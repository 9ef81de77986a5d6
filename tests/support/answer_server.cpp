/*
 * An AnswerServer listens on loopback, and one acceptor thread starts a thread for each connection
 * it accepts. Each connection thread answers an optional CONNECT head with 200, runs a TLS
 * handshake when a certificate was given, and then loops: read a request head, count and discard
 * its declared body, and write the fixed answer. Counters, tunnel targets, sockets and threads
 * live in Impl under one mutex, and open_connections with the idle condition lets WaitUntilIdle
 * return once every connection has ended. The destructor first shuts the listener so accept fails
 * and the acceptor returns, then shuts every connection socket so blocked reads end, joins the
 * threads, and only then closes descriptors.
 */
#include "tests/support/answer_server.h"

#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "tests/support/loopback_socket.h"
#include "tests/support/standin_process.h"

namespace dazizud::testing {

namespace {

struct SslCtxFree {
  void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};
struct SslFree {
  void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// One connection's byte stream, with or without TLS.
class Stream {
 public:
  Stream(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}
  // Bytes read into buffer; 0 at the end of the stream or on an error.
  std::size_t Read(char* buffer, std::size_t size) {
    // SSL_read reports both a closed stream and an error as a value of 0 or below, and both become
    // 0 so that ServeRequests stops.
    if (ssl_ != nullptr) {
      const int got = SSL_read(ssl_, buffer, static_cast<int>(size));
      return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    const ssize_t got = recv(fd_, buffer, size, 0);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
  bool Write(const std::string& bytes) {
    if (ssl_ == nullptr) return SendAll(fd_, bytes.data(), bytes.size());
    // SSL_write is called until every byte has gone out; any return of 0 or below fails the whole
    // write.
    std::size_t at = 0;
    while (at < bytes.size()) {
      const int sent = SSL_write(ssl_, bytes.data() + at, static_cast<int>(bytes.size() - at));
      if (sent <= 0) return false;
      at += static_cast<std::size_t>(sent);
    }
    return true;
  }

 private:
  int fd_;
  SSL* ssl_;
};

// The declared Content-Length of a request head; 0 when it has none.
std::size_t DeclaredLength(const std::string& head) {
  // The search starts at the first CRLF, so the request line itself is never taken for a header,
  // and each later line runs up to the next CRLF.
  for (std::size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
    const std::string_view line = std::string_view(head).substr(at + 2, head.find("\r\n", at + 2) - at - 2);
    constexpr std::string_view kName = "content-length:";
    // A line shorter than the name cannot match it and is skipped.
    if (line.size() < kName.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < kName.size(); ++i) {
      same = same && std::tolower(static_cast<unsigned char>(line[i])) == kName[i];
    }
    // The first matching header wins; strtoull skips the blanks after the colon and stops at the
    // first non-digit, so "Content-Length: 12" gives 12 and a value without digits gives 0.
    if (same) return std::strtoull(std::string(line.substr(kName.size())).c_str(), nullptr, 10);
  }
  return 0;
}

}  // namespace

struct AnswerServer::Impl {
  AnswerServerOptions options;
  std::unique_ptr<SSL_CTX, SslCtxFree> ctx;
  int port = 0;
  int listener = -1;
  mutable std::mutex mutex;
  std::condition_variable idle;
  int open_connections = 0;
  int requests = 0;
  std::size_t body_bytes = 0;
  std::vector<std::string> tunnels;
  std::vector<int> sockets;
  std::vector<std::thread> connections;
  std::thread acceptor;

  // Takes a CONNECT request off the front of the connection and agrees to it.
  bool AnswerConnect(int fd) {
    char start[8] = {};
    // MSG_PEEK leaves the bytes in the socket, so a connection that does not begin with CONNECT,
    // or that sends fewer than 8 bytes, goes on to TLS or to requests with nothing consumed.
    if (recv(fd, start, sizeof start, MSG_PEEK | MSG_WAITALL) != static_cast<ssize_t>(sizeof start)) return true;
    if (std::string_view(start, sizeof start) != "CONNECT ") return true;
    std::string head;
    char c;
    // The head is read one byte at a time so that nothing after it, such as the client's TLS
    // hello, is taken out of the socket.
    while (!head.ends_with("\r\n\r\n")) {
      if (recv(fd, &c, 1, 0) != 1) return false;
      head += c;
    }
    // The target lies between "CONNECT " and the next space; for example, "CONNECT
    // a.example.com:443 HTTP/1.1" records "a.example.com:443".
    const std::size_t end = head.find(' ', 8);
    {
      std::lock_guard lock(mutex);
      tunnels.push_back(head.substr(8, end - 8));
    }
    const std::string ok = "HTTP/1.1 200 Connection established\r\n\r\n";
    return SendAll(fd, ok.data(), ok.size());
  }

  void Serve(int fd) {
    std::unique_ptr<SSL, SslFree> ssl;
    // A false result means the CONNECT head broke off; with TLS there is then no handshake and no
    // request is served.
    if (AnswerConnect(fd) && ctx) {
      ssl.reset(SSL_new(ctx.get()));
      SSL_set_fd(ssl.get(), fd);
      if (SSL_accept(ssl.get()) != 1) ssl.reset();
    }
    if (ssl || !ctx) ServeRequests(Stream(fd, ssl.get()));
    if (ssl) SSL_shutdown(ssl.get());
    // The socket is only shut here and closed by the destructor, so its number cannot be reused
    // while it is still listed in sockets.
    shutdown(fd, SHUT_RDWR);
    std::lock_guard lock(mutex);
    // The last connection to end wakes WaitUntilIdle, and the decrement happens under the mutex
    // that its predicate reads.
    if (--open_connections == 0) idle.notify_all();
  }

  void ServeRequests(Stream stream) {
    std::string pending;
    char buffer[16384];
    for (;;) {
      std::size_t head_end;
      while ((head_end = pending.find("\r\n\r\n")) == std::string::npos) {
        const std::size_t got = stream.Read(buffer, sizeof buffer);
        if (got == 0) return;
        pending.append(buffer, got);
      }
      // Passing head_end + 2 keeps the last header's CRLF, so DeclaredLength finds every header
      // line ended.
      const std::size_t declared = DeclaredLength(pending.substr(0, head_end + 2));
      // The head and the blank line are dropped; any bytes left over belong to the body or to the
      // next request.
      pending.erase(0, head_end + 4);
      {
        std::lock_guard lock(mutex);
        ++requests;
      }
      std::size_t body = 0;
      // The body is only counted and thrown away; for example, with 10 declared and 4 pending, 4
      // are taken and then more is read.
      while (body < declared) {
        if (pending.empty()) {
          const std::size_t got = stream.Read(buffer, sizeof buffer);
          if (got == 0) return;
          pending.append(buffer, got);
        }
        const std::size_t take = std::min(declared - body, pending.size());
        pending.erase(0, take);
        body += take;
        std::lock_guard lock(mutex);
        body_bytes += take;
      }
      // The answer goes out only after the whole declared body has arrived; with
      // close_after_answer false, the loop waits for the next request head.
      if (!stream.Write(options.answer) || options.close_after_answer) return;
    }
  }

  void Accept() {
    for (;;) {
      const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;  // the listener was shut down
      SetNoDelay(fd);
      // The count is raised before the thread starts, so WaitUntilIdle cannot see zero while an
      // accepted connection has yet to be served.
      std::lock_guard lock(mutex);
      ++open_connections;
      sockets.push_back(fd);
      connections.emplace_back([this, fd] { Serve(fd); });
    }
  }
};

AnswerServer::AnswerServer(AnswerServerOptions options) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.options = std::move(options);
  // OpenSSL writes with write(): a client that hung up (as a refusing client does) must not
  // end the test process with SIGPIPE when the server says goodbye.
  std::signal(SIGPIPE, SIG_IGN);
  // An empty certificate leaves ctx empty, and the server then speaks plain HTTP.
  if (!d.options.certificate.empty()) {
    d.ctx.reset(SSL_CTX_new(TLS_server_method()));
    const TestCa& ca = TestCa::Get();
    if (!d.ctx || SSL_CTX_use_certificate_chain_file(d.ctx.get(), ca.CertFile(d.options.certificate).c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(d.ctx.get(), ca.KeyFile(d.options.certificate).c_str(), SSL_FILETYPE_PEM) != 1) {
      throw std::runtime_error("answer server: cannot load certificate " + d.options.certificate);
    }
  }
  d.listener = ListenLoopback(d.port, "answer server");
  // The thread holds a reference to the Impl on the heap, which lives until the destructor has
  // joined it.
  d.acceptor = std::thread([&d] { d.Accept(); });
}

AnswerServer::~AnswerServer() {
  Impl& d = *impl_;
  // The shutdown makes the blocked accept4 fail, which is how Accept returns.
  shutdown(d.listener, SHUT_RDWR);
  d.acceptor.join();
  close(d.listener);
  {
    std::lock_guard lock(d.mutex);
    for (int fd : d.sockets) shutdown(fd, SHUT_RDWR);
  }
  for (std::thread& connection : d.connections) connection.join();
  for (int fd : d.sockets) close(fd);
}

int AnswerServer::Port() const { return impl_->port; }

int AnswerServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::size_t AnswerServer::BodyBytes() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->body_bytes;
}

std::vector<std::string> AnswerServer::Tunnels() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->tunnels;
}

void AnswerServer::WaitUntilIdle() const {
  std::unique_lock lock(impl_->mutex);
  impl_->idle.wait(lock, [this] { return impl_->open_connections == 0; });
}

}  // namespace dazizud::testing
