#include "app/program.h"

#include <QApplication>
#include <memory>

#include "app/error_box.h"
#include "app/fonts.h"
#include "app/status_window.h"
#include "files/deployment_settings.h"
#include "platform/desktop_opener.h"
#include "platform/install_folders.h"
#include "platform/random_guid.h"
#include "platform/system_clock.h"
#include "run/send_run.h"
#include "run/transport_for_deployment.h"

namespace dazizud {

int RunStatusWindowProgram(QApplication& app, const std::function<void(TFrmDAzizud&)>& before_show) {
  RegisterWindowFonts();

  DeploymentSettings deployment;
  try {
    deployment = LoadDeploymentSettings(ExecutableFolder());
  } catch (const std::exception& error) {
    // A broken installation file: nothing can be sent, say why and stop.
    ShowErrorBox(nullptr, error.what());
    return 1;
  }

  // The send run: its context is built around the window, which holds the sender's state and
  // is the display the run reports to. The transport is made when the run starts: setting up
  // libcurl and TLS before the window appears would only delay its first paint.
  SystemClock clock;
  RandomGuidSource guids;
  DesktopShellOpener opener;
  const TFrmDAzizud::SendRunHook send_run = [&](TFrmDAzizud& window) {
    const std::unique_ptr<SoapTransport> transport = NewTransportFor(deployment);
    RunContext run{window.Form(), window, *transport, clock, guids, opener, window.Folder(), deployment};
    RunSend(run);
  };

  TFrmDAzizud FrmDAzizud(WorkingFolder(deployment.WorkingFolder), send_run);
  if (before_show) before_show(FrmDAzizud);
  FrmDAzizud.ShowMainWindow();
  app.exec();
  return 0;
}

}  // namespace dazizud
