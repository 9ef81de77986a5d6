// A small HTTPS (or plain HTTP) server on loopback for the transport's trust and framing tests:
// it presents a chosen certificate of the private CA and answers every request with the same
// bytes, exactly as given, so an answer can be framed in ways the stand-in never frames one.
//
// It is also its own CONNECT proxy: a connection that begins with "CONNECT" gets
// "200 Connection established" and then the TLS handshake on the same socket, so a client
// told to use it as its proxy reaches it under any host name (which is how the host-name cases
// reach it). On Linux it runs on a thread of the test; under wine dazizud-standin-launcher runs
// it on Linux for the test.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace dazizud::testing {

struct AnswerServerOptions {
  std::string certificate = "server";  // a TestCa name; empty: plain HTTP
  std::string answer;                  // sent after each request's head and declared body
  // After the answer: close the connection (a truncated answer then ends), or keep it open
  // until the client closes it (so only the answer's own framing can end it).
  bool close_after_answer = true;
};

class AnswerServer {
 public:
  explicit AnswerServer(AnswerServerOptions options);
  ~AnswerServer();
  AnswerServer(const AnswerServer&) = delete;
  AnswerServer& operator=(const AnswerServer&) = delete;

  int Port() const;
  // Requests whose head arrived, and how many body bytes came with them all.
  int Requests() const;
  std::size_t BodyBytes() const;
  // "host:port" of every CONNECT so far.
  std::vector<std::string> Tunnels() const;
  // Returns once every connection so far has ended (the client closed it, or the server
  // after its answer), so the counts above are final for what the client did.
  void WaitUntilIdle() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dazizud::testing
