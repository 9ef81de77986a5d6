// The status window program's start-up as dazizud.exe does it (the same libraries and
// imports, the deployment file, the window with its artwork and fonts, the show handler,
// placement, show), ending after the window's first paint. The send run starts three seconds
// later and is left out.
#include <windows.h>

#include "app_win32/program.h"
#include "bench/win32/first_paint.h"

int main() {
  return dazizud::RunStatusWindowProgram([](dazizud::TFrmDAzizud&) {
    dazizud::ReportFirstPaint();
    // Ending here skips taking the window down, which wine without a window manager makes wait.
    ExitProcess(0);
  });
}
