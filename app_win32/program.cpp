#include "app_win32/program.h"

#include <objbase.h>

#include <memory>

#include "app_win32/error_box.h"
#include "app_win32/status_window.h"
#include "files/deployment_settings.h"
#include "platform/desktop_opener.h"
#include "platform/install_folders.h"
#include "platform/random_guid.h"
#include "platform/system_clock.h"
#include "run/send_run.h"
#include "run/sender_settings.h"
#include "run/transport_for_deployment.h"

namespace dazizud {

int RunStatusWindowProgram() {
  // The pictures are decoded through COM; the run's thread initialises its own.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  DeploymentSettings deployment;
  try {
    deployment = LoadDeploymentSettings(ExecutableFolder());
  } catch (const std::exception& error) {
    // A broken installation file: nothing can be sent, say why and stop.
    ShowErrorBox(nullptr, error.what());
    if (SUCCEEDED(com)) CoUninitialize();
    return 1;
  }

  // The send run, on the window's run thread: its context is built around the window, which
  // holds the sender's state and is the display the run reports to. The transport is made
  // when the run starts, so it costs the window's first paint nothing.
  SystemClock clock;
  RandomGuidSource guids;
  DesktopShellOpener opener;
  const TFrmDAzizud::SendRunHook send_run = [&](TFrmDAzizud& window) {
    const std::unique_ptr<SoapTransport> transport = NewTransportFor(deployment);
    RunContext run{window.Form(), window, *transport, clock, guids, opener, window.Folder(), deployment};
    RunSend(run);
  };

  int status = 0;
  {
    TFrmDAzizud FrmDAzizud(WorkingFolder(deployment.WorkingFolder), ReadSenderSettings, send_run);
    FrmDAzizud.ShowMainWindow();
    status = RunMessageLoop();
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}

}  // namespace dazizud
