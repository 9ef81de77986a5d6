// The yardstick: a minimal Qt 6 Widgets program showing an empty 488 x 229 window.
#include <QApplication>
#include <QWidget>

#include "bench/startup_first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(488, 229);
  const dazizud::bench::QuitAfterFirstPaint quit(window);
  window.show();
  return QApplication::exec();
}
