// The status window's start-up as the program does it (COM, the window with its artwork and
// fonts, the show handler, placement, show), ending after the window's first paint. The send
// run and the deployment file are left out: the run starts three seconds later and the file
// is a few hundred bytes.
#include <windows.h>

#include "app_win32/status_window.h"
#include "bench/win32/first_paint.h"

int main() {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  dazizud::TFrmDAzizud window(dazizud::WorkingFolder("C:/DAzizud"), {});
  window.ShowMainWindow();  // ends with UpdateWindow: the first paint is done on return
  dazizud::ReportFirstPaint();
  // Ending here skips taking the window down, which wine without a window manager makes wait.
  ExitProcess(0);
}
