#include "app/program.h"

#include <QApplication>
#include <optional>
#include <string>

#include "app/error_box.h"
#include "app/font_configuration_loader.h"
#include "app/fonts.h"
#include "app/send_engine.h"
#include "app/status_window.h"
#include "app/stop_request_watch.h"
#include "run/stop_switch.h"
#include "platform/install_folders.h"
#include "window_model/window_deployment.h"

namespace dazizud {

int RunStatusWindowProgram(int argc, char** argv, const std::function<void(TFrmDAzizud&)>& before_show) {
  // The toolkit would take its own options from the command line; it gets the name alone.
  // QApplication keeps referring to the count and the list it was given: both outlive it here.
  std::string name = argc > 0 && argv[0] != nullptr && *argv[0] != '\0' ? argv[0] : "dazizud";
  int toolkit_argc = 1;
  char* toolkit_argv[] = {name.data(), nullptr};
  FontConfigurationLoader font_configuration;
  QApplication app(toolkit_argc, toolkit_argv);
  font_configuration.Wait();
  RegisterWindowFonts();

  const std::optional<DeploymentSettings> loaded =
      LoadWindowDeployment([](const std::string& reason) { ShowErrorBox(nullptr, reason); });
  if (!loaded) return 1;
  const DeploymentSettings& deployment = *loaded;

  // The send run lives in a module of its own, with libcurl, OpenSSL and libxml2 behind it; it
  // is loaded when the start timer ticks, three seconds after the window appeared, so loading
  // those libraries never delays the window's first paint.
  // A stop request from the system (SIGTERM, SIGINT, SIGHUP) or a close request from the
  // desktop ends the run's exchange at once and closes the window: at once when no run is
  // busy, else when the run has ended through its catch-all, its temporaries removed. The
  // switch lives as long as the process, as the signal handlers do.
  static StopSwitch stop;
  const std::string engine = SendEngineModulePath(ExecutableFolder());
  const TFrmDAzizud::SendRunHook send_run = [&](TFrmDAzizud& window) {
    RunSendEngine(engine, window.Form(), window, window.Folder(), deployment, &stop);
  };

  TFrmDAzizud FrmDAzizud(WorkingFolder(deployment.WorkingFolder), send_run);
  FrmDAzizud.SetStopSwitch(&stop);
  if (before_show) before_show(FrmDAzizud);
  FrmDAzizud.ShowMainWindow();
  // Watched from the show on: before it, a stop request ends the process as the system's
  // default does, with nothing started that would need to end cleanly.
  StopRequestWatch stop_requests(stop);
  QObject::connect(&stop_requests, &StopRequestWatch::stopRequested, &FrmDAzizud, &QWidget::close);
  QApplication::exec();
  return 0;
}

}  // namespace dazizud
