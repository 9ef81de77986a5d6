#include "app/stop_request_watch.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

#include "platform/stop_signals.h"

namespace dazizud {
namespace {

// What the signal handler reaches: set before the handlers are installed and never changed
// afterwards. The event counter is never closed, as the handlers are never removed.
StopSwitch* stop_switch = nullptr;
int wake_counter = -1;

void OnStopRequest(void*) {
  stop_switch->Request();
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wake_counter, &one, sizeof one);  // async-signal-safe
}

// Makes the counter the handler writes to and the watch reads from.
int OpenWakeCounter() {
  wake_counter = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_counter < 0) throw std::runtime_error("eventfd failed");
  return wake_counter;
}

}  // namespace

StopRequestWatch::StopRequestWatch(StopSwitch& run)
    : notifier_(OpenWakeCounter(), QSocketNotifier::Read) {
  stop_switch = &run;
  connect(&notifier_, &QSocketNotifier::activated, this, &StopRequestWatch::Drain);
  CallOnStopRequest(&OnStopRequest, nullptr);
}

void StopRequestWatch::Drain() {
  std::uint64_t arrivals = 0;
  if (read(wake_counter, &arrivals, sizeof arrivals) == sizeof arrivals) emit stopRequested();
}

}  // namespace dazizud
