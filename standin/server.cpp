// The only translation unit that includes Asio and Beast (they are heavy to compile).
#include "standin/server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace dazizud::standin {
namespace {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;
using boost::system::error_code;

// Blocking byte I/O over a plain or a TLS connection.
class Io {
 public:
  explicit Io(tcp::socket& socket) : socket_(socket) {}
  virtual ~Io() = default;
  virtual size_t ReadSome(net::mutable_buffer buffer, error_code& ec) = 0;
  virtual void Write(net::const_buffer buffer, error_code& ec) = 0;
  // Ends the connection in order: TLS close_notify where there is TLS, then TCP close.
  virtual void Close() {
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }
  // Ends the connection with a TCP reset (SO_LINGER 0), no TLS close_notify.
  void Reset() {
    error_code ignored;
    socket_.set_option(net::socket_base::linger(true, 0), ignored);
    socket_.close(ignored);
  }
  // Closes TCP without a TLS close_notify.
  void Drop() {
    error_code ignored;
    socket_.close(ignored);
  }
  // Waits until the peer closes or resets the connection, or the stand-in stops (Stop shuts
  // the socket down), for at most `limit` (nullopt: no limit). Returns true when the
  // connection has ended. Reads nothing, so the TLS stream stays intact for an answer later.
  bool EndsWithin(std::optional<std::chrono::milliseconds> limit) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = limit ? Clock::now() + *limit : Clock::time_point::max();
    for (;;) {
      int wait_ms = -1;
      if (limit) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        wait_ms = static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max()));
      }
      // POLLRDHUP alone: bytes the client sends meanwhile do not wake us, its leaving does.
      pollfd watched{socket_.native_handle(), POLLRDHUP, 0};
      const int ready = ::poll(&watched, 1, wait_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return true;
      if (ready == 0) return false;
      if ((watched.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
    }
  }

 protected:
  tcp::socket& socket_;
};

class PlainIo : public Io {
 public:
  using Io::Io;
  size_t ReadSome(net::mutable_buffer buffer, error_code& ec) override { return socket_.read_some(buffer, ec); }
  void Write(net::const_buffer buffer, error_code& ec) override { net::write(socket_, buffer, ec); }
};

class TlsIo : public Io {
 public:
  TlsIo(tcp::socket& socket, ssl::context& context) : Io(socket), stream_(socket, context) {}
  bool Handshake() {
    error_code ec;
    stream_.handshake(ssl::stream_base::server, ec);
    return !ec;
  }
  size_t ReadSome(net::mutable_buffer buffer, error_code& ec) override { return stream_.read_some(buffer, ec); }
  void Write(net::const_buffer buffer, error_code& ec) override { net::write(stream_, buffer, ec); }
  void Close() override {
    error_code ignored;
    stream_.shutdown(ignored);  // returns when the peer answers or goes away
    Io::Close();
  }

 private:
  ssl::stream<tcp::socket&> stream_;
};

std::string HttpDate() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return text;
}

// One byte that is never valid UTF-8, put into the first text of the answer so the envelope
// stays well-formed apart from its encoding.
void SpoilUtf8(std::string& body) {
  size_t at = body.find("</s:Body>");
  for (size_t i = 0; i + 1 < body.size(); ++i) {
    if (body[i] == '>' && body[i + 1] != '<') {
      at = i + 1;
      break;
    }
  }
  body.insert(at == std::string::npos ? 0 : at, 1, '\xFF');
}

struct Reading {
  HttpRequest request;
  std::string raw;
  bool keep_alive = true;
};

enum class ReadResult { kRequest, kClosed, kBadRequest };

class Connection {
 public:
  Connection(Io& io, int serial, Service& service, RequestLog& log, FaultControl& faults)
      : io_(io), serial_(serial), service_(service), log_(log), faults_(faults) {}

  void Serve() {
    for (;;) {
      Reading reading;
      const ReadResult result = Read(&reading);
      if (result == ReadResult::kClosed) return io_.Close();
      if (result == ReadResult::kBadRequest) {
        if (!reading.raw.empty()) log_.Request(serial_, reading.raw);
        HttpAnswer bad;
        bad.status = 400;
        bad.reason = "Bad Request";
        bad.content_type = "text/html";
        bad.body = "<html><body><h1>400 Bad Request</h1></body></html>";
        error_code ec;
        io_.Write(net::buffer(Head(bad, bad.body.size(), false) + bad.body), ec);
        return io_.Close();
      }
      log_.Request(serial_, reading.raw);
      if (!Answer(reading)) return;
    }
  }

 private:
  ReadResult Read(Reading* out) {
    http::request_parser<http::string_body> parser;
    parser.header_limit(1 << 20);
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    parser.eager(true);
    bool continue_sent = false;
    for (;;) {
      if (buffer_.size() == 0 || need_more_) {
        error_code ec;
        const size_t n = io_.ReadSome(buffer_.prepare(64 * 1024), ec);
        if (ec) return out->raw.empty() ? ReadResult::kClosed : ReadResult::kBadRequest;
        buffer_.commit(n);
        need_more_ = false;
      }
      error_code ec;
      const size_t used = parser.put(buffer_.data(), ec);
      out->raw.append(static_cast<const char*>(buffer_.data().data()), used);
      buffer_.consume(used);
      if (ec == http::error::need_more) {
        need_more_ = true;
        continue;
      }
      if (ec) return ReadResult::kBadRequest;
      if (parser.is_done()) break;
      if (parser.is_header_done() && !continue_sent) {
        continue_sent = true;
        const auto& header = parser.get();
        const auto expect = header.find(http::field::expect);
        if (expect != header.end() && boost::beast::iequals(expect->value(), "100-continue")) {
          error_code write_ec;
          io_.Write(net::buffer(std::string("HTTP/1.1 100 Continue\r\n\r\n")), write_ec);
        }
      }
      if (used == 0) need_more_ = true;
    }
    auto& message = parser.get();
    out->request.method = std::string(message.method_string());
    out->request.target = std::string(message.target());
    if (auto it = message.find(http::field::content_type); it != message.end())
      out->request.content_type = std::string(it->value());
    if (auto it = message.find("SOAPAction"); it != message.end()) out->request.soap_action = std::string(it->value());
    out->request.body = std::move(message.body());
    out->keep_alive = message.keep_alive();
    return ReadResult::kRequest;
  }

  static std::string Head(const HttpAnswer& answer, uint64_t content_length, bool keep_alive, bool chunked = false) {
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason + "\r\n";
    if (answer.content_type) head += "Content-Type: " + *answer.content_type + "\r\n";
    for (const auto& [name, value] : answer.extra_headers) head += name + ": " + value + "\r\n";
    head += "Server: Microsoft-IIS/10.0\r\nX-Powered-By: ASP.NET\r\nDate: " + HttpDate() + "\r\n";
    head += chunked ? std::string("Transfer-Encoding: chunked\r\n")
                    : "Content-Length: " + std::to_string(content_length) + "\r\n";
    if (!keep_alive) head += "Connection: close\r\n";
    return head + "\r\n";
  }

  // Writes the answer for one request. Returns false when the connection has ended.
  bool Answer(const Reading& reading) {
    const std::string operation = reading.request.soap_action ? ActionName(*reading.request.soap_action) : "";
    const FaultRule rule = faults_.Take(operation);
    const bool submission = operation == "SendInvoiceRequest";
    if (rule.close_before_answer) {
      // The request is lost on its way: the service never sees it.
      if (submission) service_.RecordSubmission(reading.request, nullptr);
      io_.Drop();
      return false;
    }
    HttpAnswer answer;
    if (rule.fault_code || rule.fault_no_code) {
      answer = rule.fault_code ? service_.InjectedFault(*rule.fault_code, reading.request) : Service::FaultWithoutCode();
      if (submission) service_.RecordSubmission(reading.request, &answer);
    } else {
      Conditions conditions;
      conditions.clock = rule.clock;
      conditions.pdf_ready_after = std::chrono::seconds(rule.pdf_ready_after_seconds);
      conditions.acceptance_day_offset = rule.acceptance_day_offset;
      conditions.other_invoice = rule.other_invoice;
      conditions.not_pdf = rule.not_pdf;
      conditions.pdf_size = rule.pdf_size.value_or(0);
      answer = service_.Handle(reading.request, conditions);
    }
    if (rule.accept_then_close) {
      // Processed (a submission is accepted), and the answer is lost.
      io_.Drop();
      return false;
    }
    if (rule.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(rule.delay_ms));
    if (rule.stall) {
      // Say nothing; wait for the client to give up (or for the stand-in to stop), or for
      // the stall's end, after which the answer goes out as usual.
      std::optional<std::chrono::milliseconds> limit;
      if (rule.stall_seconds) limit = std::chrono::seconds(*rule.stall_seconds);
      if (io_.EndsWithin(limit)) {
        io_.Drop();
        return false;
      }
    }
    if (rule.invalid_utf8) SpoilUtf8(answer.body);
    if (rule.body_cut && *rule.body_cut < answer.body.size()) answer.body.resize(*rule.body_cut);
    if (rule.status) {
      answer.status = *rule.status;
      answer.reason = rule.reason;
    }
    if (rule.replace_content_type) answer.content_type = rule.content_type;
    if (rule.header_padding) answer.extra_headers.emplace_back("X-Padding", std::string(*rule.header_padding, 'p'));
    // A HEAD answer carries the headers of the full answer and no body.
    const bool head_only = reading.request.method == "HEAD";
    const bool keep_alive = reading.keep_alive && !rule.truncate && !rule.reset;
    if (rule.oversize) return Oversize(answer, operation, *rule.oversize, rule.oversize_chunked, keep_alive);

    error_code ec;
    if (rule.truncate) {
      // Promise more than is sent, then end the connection in order.
      io_.Write(net::buffer(Head(answer, answer.body.size() + 1024, false) + answer.body), ec);
      io_.Close();
      return false;
    }
    const std::string head = Head(answer, answer.body.size(), keep_alive);
    std::string bytes = head + (head_only ? std::string() : answer.body);
    if (rule.reset) {
      io_.Write(net::buffer(bytes.data(), bytes.size() / 2), ec);
      io_.Reset();
      return false;
    }
    if (rule.trickle_bytes_per_second > 0 && rule.trickle_body_only) {
      io_.Write(net::buffer(head), ec);
      if (!ec) Trickle(bytes.substr(head.size()), rule.trickle_bytes_per_second, ec);
    } else if (rule.trickle_bytes_per_second > 0) {
      Trickle(bytes, rule.trickle_bytes_per_second, ec);
    } else {
      io_.Write(net::buffer(bytes), ec);
    }
    if (ec) {
      io_.Drop();
      return false;
    }
    if (!keep_alive) {
      io_.Close();
      return false;
    }
    return true;
  }

  // Writes bytes at about `rate` bytes a second, in pieces of a fiftieth of the rate (at
  // least one byte), so a client sees a slow but steady answer. Ends early, with ec set,
  // when the client goes away or the stand-in stops.
  void Trickle(const std::string& bytes, int rate, error_code& ec) {
    const size_t piece = std::max<size_t>(1, static_cast<size_t>(rate) / 50);
    const auto pause = std::chrono::milliseconds(1000 * static_cast<long long>(piece) / rate);
    for (size_t sent = 0; sent < bytes.size() && !ec;) {
      const size_t length = std::min(piece, bytes.size() - sent);
      io_.Write(net::buffer(bytes.data() + sent, length), ec);
      sent += length;
      if (!ec && sent < bytes.size() && io_.EndsWithin(pause)) ec = net::error::connection_aborted;
    }
  }

  // A well-formed envelope of exactly `size` bytes (or its bare frame when size is smaller),
  // streamed in pieces so the stand-in never holds it whole.
  bool Oversize(HttpAnswer answer, const std::string& operation, uint64_t size, bool chunked, bool keep_alive) {
    const std::string wrapper = (operation.empty() ? std::string("Unknown") : operation.substr(0, operation.find("Request"))) +
                                "Response";
    const std::string prefix =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><" + wrapper +
        " xmlns=\"http://tempuri.org/\"><FILLER xmlns=\"\">";
    const std::string suffix = "</FILLER></" + wrapper + "></s:Body></s:Envelope>";
    const uint64_t frame = prefix.size() + suffix.size();
    const uint64_t filler = size > frame ? size - frame : 0;
    error_code ec;
    io_.Write(net::buffer(Head(answer, frame + filler, keep_alive, chunked)), ec);
    auto send = [&](const char* data, size_t length) {
      if (ec || length == 0) return;
      if (chunked) {
        char size_line[32];
        std::snprintf(size_line, sizeof size_line, "%zx\r\n", length);
        io_.Write(net::buffer(std::string(size_line)), ec);
      }
      if (!ec) io_.Write(net::buffer(data, length), ec);
      if (!ec && chunked) io_.Write(net::buffer("\r\n", 2), ec);
    };
    send(prefix.data(), prefix.size());
    const std::string block(256 * 1024, 'A');
    for (uint64_t left = filler; left > 0 && !ec;) {
      const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
      send(block.data(), piece);
      left -= piece;
    }
    send(suffix.data(), suffix.size());
    if (!ec && chunked) io_.Write(net::buffer("0\r\n\r\n", 5), ec);
    if (ec || !keep_alive) {
      io_.Drop();
      return false;
    }
    return true;
  }

  Io& io_;
  int serial_;
  Service& service_;
  RequestLog& log_;
  FaultControl& faults_;
  boost::beast::flat_buffer buffer_;
  bool need_more_ = false;
};

}  // namespace

struct Server::Impl {
  Impl(Service& s, RequestLog& l, FaultControl& f) : service(s), log(l), faults(f) {}

  void AcceptLoop() {
    for (;;) {
      error_code ec;
      auto socket = std::make_unique<tcp::socket>(io_context);
      acceptor.accept(*socket, ec);
      if (stopping) return;
      if (ec) {
        // Out of descriptors or a connection reset while queued: try again a moment later.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      socket->set_option(tcp::no_delay(true), ec);
      const int serial = log.NewConnection();
      JoinFinished();
      std::lock_guard lock(mutex);
      ++active;
      open_fds.insert(socket->native_handle());
      threads.emplace(serial, std::thread([this, serial, s = std::move(socket)]() mutable {
                        ServeConnection(std::move(s), serial);
                      }));
    }
  }

  void ServeConnection(std::unique_ptr<tcp::socket> socket, int serial) {
    const int fd = socket->native_handle();  // the connection may close the socket itself
    try {
      if (tls) {
        TlsIo io(*socket, *tls_context);
        if (io.Handshake()) Connection(io, serial, service, log, faults).Serve();
      } else {
        PlainIo io(*socket);
        Connection(io, serial, service, log, faults).Serve();
      }
    } catch (const std::exception& e) {
      std::cerr << "dazizud-standin: connection " << serial << ": " << e.what() << '\n';
    }
    {
      std::lock_guard lock(mutex);
      // The descriptor leaves the registry before it is closed, so Stop never touches a
      // number the system has handed out again.
      open_fds.erase(fd);
      error_code ignored;
      socket->close(ignored);
    }
    // The socket belongs to io_context: it must be gone before Stop may let the server go.
    socket.reset();
    std::lock_guard lock(mutex);
    finished.push_back(serial);
    if (--active == 0) idle.notify_all();
  }

  // Threads are joined rather than detached: a thread's library state (libxml2, OpenSSL) is
  // released only when it has really ended, and the process must not end before that.
  void JoinFinished() {
    std::vector<std::thread> done;
    {
      std::lock_guard lock(mutex);
      for (int serial : finished) {
        done.push_back(std::move(threads.at(serial)));
        threads.erase(serial);
      }
      finished.clear();
    }
    for (std::thread& t : done) t.join();
  }

  Service& service;
  RequestLog& log;
  FaultControl& faults;
  net::io_context io_context;  // only owns the sockets: every operation here is blocking
  tcp::acceptor acceptor{io_context};
  std::unique_ptr<ssl::context> tls_context;
  bool tls = true;
  std::thread accept_thread;
  std::atomic<bool> stopping{false};
  std::mutex mutex;
  std::condition_variable idle;
  int active = 0;
  std::set<int> open_fds;
  std::map<int, std::thread> threads;  // by connection serial
  std::vector<int> finished;           // serials whose thread is ending
};

Server::Server(const ServerOptions& options, Service& service, RequestLog& log, FaultControl& faults)
    : impl_(std::make_unique<Impl>(service, log, faults)) {
  impl_->tls = options.tls;
  if (options.tls) {
    impl_->tls_context = std::make_unique<ssl::context>(ssl::context::tls_server);
    impl_->tls_context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                                    ssl::context::no_sslv3 | ssl::context::single_dh_use);
    error_code ec;
    impl_->tls_context->use_certificate_chain_file(options.certificate_file, ec);
    if (ec) throw std::runtime_error("cannot load certificate " + options.certificate_file + ": " + ec.message());
    impl_->tls_context->use_private_key_file(options.key_file, ssl::context::pem, ec);
    if (ec) throw std::runtime_error("cannot load key " + options.key_file + ": " + ec.message());
  }
  error_code ec;
  const tcp::endpoint endpoint(net::ip::make_address(options.listen, ec), options.port);
  if (ec) throw std::runtime_error("bad listen address " + options.listen);
  auto& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) throw std::runtime_error("cannot listen on " + options.listen + ":" + std::to_string(options.port) + ": " + ec.message());
}

Server::~Server() { Stop(); }

unsigned short Server::Port() const { return impl_->acceptor.local_endpoint().port(); }

void Server::Start() {
  impl_->accept_thread = std::thread([this] { impl_->AcceptLoop(); });
}

void Server::Stop() {
  if (impl_->stopping.exchange(true)) return;
  // shutdown() wakes a thread blocked in accept() or read(); closing from here would race.
  ::shutdown(impl_->acceptor.native_handle(), SHUT_RDWR);
  if (impl_->accept_thread.joinable()) impl_->accept_thread.join();
  std::unique_lock lock(impl_->mutex);
  for (int fd : impl_->open_fds) ::shutdown(fd, SHUT_RDWR);
  impl_->idle.wait(lock, [this] { return impl_->active == 0; });
  lock.unlock();
  impl_->JoinFinished();
  error_code ignored;
  impl_->acceptor.close(ignored);
}

}  // namespace dazizud::standin
