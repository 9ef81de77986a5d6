// The program: one status window that runs one send three seconds after it appears and ends
// when the user clicks its bottom bar. No command line, no variables of our own.
#include <QApplication>

#include "app/error_box.h"
#include "app/fonts.h"
#include "app/status_window.h"
#include "files/deployment_settings.h"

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

  // The send run is wired in here: a hook that builds the run's context (transport, clock,
  // GUID source, opener, deployment) around the window and calls the run with it.
  dazizud::TFrmDAzizud::SendRunHook send_run;

  dazizud::TFrmDAzizud FrmDAzizud(dazizud::WorkingFolder(deployment.WorkingFolder), send_run);
  FrmDAzizud.ShowMainWindow();
  app.exec();
  return 0;
}
