// A front end's hold on the exchange of a send run in progress, for the system's stop request
// (SIGTERM, SIGINT, SIGHUP on Linux; a close or the end of the session on Windows): the request
// may come before the run has made its transport,
// while an exchange is under way, or after the run; in each case the run ends cleanly.
#pragma once

#include <atomic>

#include "service/transport.h"

namespace dazizud {

class StopSwitch {
 public:
  // A stop request: the exchange in progress, or else the run's next one, ends as aborted.
  // Only atomic operations, so a signal handler may call it.
  void Request() {
    requested_.store(true);
    handlers_.fetch_add(1);
    if (SoapTransport* transport = transport_.load()) transport->Abort();
    handlers_.fetch_sub(1);
  }

  bool Requested() const { return requested_.load(); }

  // The run's transport from now on; aborted at once when the request came first. Whichever
  // of Request and Attach comes second sees the other (both are sequentially consistent),
  // so a request is never lost between them.
  void Attach(SoapTransport& transport) {
    transport_.store(&transport);
    if (requested_.load()) transport.Abort();
  }

  // The run is over: from now on a request reaches no transport. Returns once no request
  // is still using the one attached, so the caller may destroy it.
  void Detach() {
    transport_.store(nullptr);
    while (handlers_.load() != 0) {
    }
  }

 private:
  std::atomic<bool> requested_{false};
  std::atomic<SoapTransport*> transport_{nullptr};
  std::atomic<int> handlers_{0};
};

}  // namespace dazizud
