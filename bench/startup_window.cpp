// The program's start-up up to the status window's first paint: fonts, the window with its
// artwork, FormShow (no settings file: the normal waiting state), placement, show.
#include <QApplication>

#include "app/fonts.h"
#include "app/status_window.h"
#include "bench/startup_first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  dazizud::RegisterWindowFonts();
  dazizud::TFrmDAzizud window(dazizud::WorkingFolder("/nonexistent/dazizud-bench"));
  const dazizud::bench::QuitAfterFirstPaint quit(window);
  window.ShowMainWindow();
  return QApplication::exec();
}
