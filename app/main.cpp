// The program: one status window that runs one send three seconds after it appears and ends
// when the user clicks its bottom bar. No command line, no variables of our own.
#include <QApplication>

#include "app/error_box.h"
#include "app/fonts.h"
#include "app/status_window.h"
#include "files/deployment_settings.h"
#include "files/shell_opener.h"
#include "run/environment.h"
#include "run/send_run.h"
#include "service/soap_http_transport.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  dazizud::RegisterWindowFonts();

  dazizud::DeploymentSettings deployment;
  try {
    deployment = dazizud::LoadDeploymentSettings(dazizud::ExecutableDir());
  } catch (const std::exception& error) {
    // A broken installation file: nothing can be sent, say why and stop.
    dazizud::ShowErrorBox(nullptr, error.what());
    return 1;
  }

  // The send run: its context is built around the window, which holds the sender's state and
  // is the display the run reports to.
  dazizud::TSoapHttpTransport transport(deployment);
  dazizud::SystemClock clock;
  dazizud::RandomGuidSource guids;
  dazizud::DesktopShellOpener opener;
  const dazizud::TFrmDAzizud::SendRunHook send_run = [&](dazizud::TFrmDAzizud& window) {
    dazizud::RunContext run{window.Form(), window, transport, clock, guids, opener, window.Folder(), deployment};
    dazizud::Btn_TestClick(run);
  };

  dazizud::TFrmDAzizud FrmDAzizud(dazizud::WorkingFolder(deployment.WorkingFolder), send_run);
  FrmDAzizud.ShowMainWindow();
  app.exec();
  return 0;
}
