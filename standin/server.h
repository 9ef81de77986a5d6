// The stand-in's network side: HTTPS (or plain HTTP) on one address, a thread per
// connection with blocking I/O, HTTP/1.1 keep-alive, fault injection applied to each answer.
#pragma once

#include <memory>
#include <string>

#include "standin/fault_rules.h"
#include "standin/request_log.h"
#include "standin/service.h"

namespace dazizud::standin {

struct ServerOptions {
  std::string listen = "127.0.0.1";
  unsigned short port = 0;  // 0: an ephemeral port
  bool tls = true;
  std::string certificate_file;  // PEM chain, leaf first
  std::string key_file;          // PEM private key
};

class Server {
 public:
  // Binds and listens at once; throws std::runtime_error when the address cannot be bound
  // or the certificate or key cannot be loaded. The service, log and faults must outlive it.
  Server(const ServerOptions& options, Service& service, RequestLog& log, FaultControl& faults);
  ~Server();  // Stop()
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  unsigned short Port() const;
  void Start();  // accepts connections on a thread of its own
  // Stops accepting, cuts every open connection and waits for their threads. Idempotent.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dazizud::standin
