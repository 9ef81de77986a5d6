#include "platform/stop_signals.h"

#include <signal.h>

#include <atomic>

namespace dazizud {

namespace {

std::atomic<bool> stop_requested{false};
// Set once before the handlers are installed and never changed afterwards, so the handler
// reads them without a race.
void (*stop_callback)(void*) = nullptr;
void* stop_context = nullptr;

extern "C" void OnStopSignal(int) {
  stop_requested.store(true);
  if (stop_callback != nullptr) stop_callback(stop_context);
}

}  // namespace

void CallOnStopRequest(void (*on_stop)(void* context), void* context) {
  stop_callback = on_stop;
  stop_context = context;
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Restart interrupted system calls: the run must not see a stray EINTR in a file write;
  // the exchange in progress ends through the transport's own abort check.
  action.sa_flags = SA_RESTART;
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

bool StopRequested() { return stop_requested.load(); }

}  // namespace dazizud
