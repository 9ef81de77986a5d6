#include "app_win32/program.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "app_win32/error_box.h"
#include "app_win32/status_window.h"
#include "platform/desktop_opener.h"
#include "platform/random_guid.h"
#include "platform/system_clock.h"
#include "run/send_run.h"
#include "run/sender_settings.h"
#include "run/stop_switch.h"
#include "run/transport_for_deployment.h"
#include "window_model/window_deployment.h"

namespace dazizud {
namespace {

// What the console's stop events reach: they come on a thread of the system's own.
StopSwitch g_stop;
std::atomic<HWND> g_window{nullptr};
HANDLE g_ended = nullptr;  // set when the window is gone

// A console's Ctrl+C, Ctrl+Break or its closing (when the program was started from one):
// the run's exchange ends at once and the window is asked to close, which it does when the
// run has ended. For the close, log-off and shut-down events the system ends the process
// when this returns, so it waits (a little less than the system's grace of 5 s) for that.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  g_stop.Request();
  if (HWND window = g_window.load()) PostMessageW(window, WM_CLOSE, 0, 0);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    if (g_ended != nullptr) WaitForSingleObject(g_ended, 4500);
  }
  return TRUE;
}

}  // namespace

int RunStatusWindowProgram(const std::function<void(TFrmDAzizud&)>& shown) {
  // No COM here: the window shows its built-in artwork without it, so the first paint does not
  // wait for it; a dealer logo's decoder and the run's thread initialise it where they need it.
  const std::optional<DeploymentSettings> loaded =
      LoadWindowDeployment([](const std::string& reason) { ShowErrorBox(nullptr, reason); });
  if (!loaded) return 1;
  const DeploymentSettings& deployment = *loaded;

  // The send run, on the window's run thread: its context is built around the window, which
  // holds the sender's state and is the display the run reports to. The transport is made
  // when the run starts, so it costs the window's first paint nothing. A stop request ends its
  // exchange, which fails as aborted; the run then ends through its catch-all, its temporaries removed.
  SystemClock clock;
  RandomGuidSource guids;
  DesktopShellOpener opener;
  const TFrmDAzizud::SendRunHook send_run = [&](TFrmDAzizud& window) {
    const std::unique_ptr<SoapTransport> transport = NewTransportFor(deployment);
    struct Attachment {
      ~Attachment() { g_stop.Detach(); }  // before the transport goes, however the run ends
    } attachment;
    g_stop.Attach(*transport);
    RunContext run{window.Form(), window, *transport, clock, guids, opener, window.Folder(), deployment};
    RunSend(run);
  };

  g_ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  int status = 0;
  {
    TFrmDAzizud FrmDAzizud(WorkingFolder(deployment.WorkingFolder), ReadSenderSettings, send_run);
    FrmDAzizud.SetStopSwitch(&g_stop);
    FrmDAzizud.ShowMainWindow();
    if (shown) shown(FrmDAzizud);
    g_window.store(FrmDAzizud.Handle());
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    status = RunMessageLoop();
    g_window.store(nullptr);
  }
  if (g_ended != nullptr) SetEvent(g_ended);
  return status;
}

}  // namespace dazizud
