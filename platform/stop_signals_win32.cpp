#include "platform/stop_signals.h"

#include <windows.h>

#include <atomic>

namespace dazizud {

namespace {

std::atomic<bool> stop_requested{false};
void (*stop_callback)(void*) = nullptr;
void* stop_context = nullptr;

BOOL WINAPI OnConsoleControl(DWORD) {
  stop_requested.store(true);
  if (stop_callback != nullptr) stop_callback(stop_context);
  // Handled: the process is not ended at once. For closing, log-off and shut-down the system
  // still ends it after a grace period; the run uses that period to stop its exchange.
  return TRUE;
}

}  // namespace

void CallOnStopRequest(void (*on_stop)(void* context), void* context) {
  stop_callback = on_stop;
  stop_context = context;
  SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
}

bool StopRequested() { return stop_requested.load(); }

}  // namespace dazizud
