// The status window program up to its first paint, exactly as the program starts: fonts, the
// deployment settings, the window wired to the send run, FormShow, placement, show. The
// benchmark's folder holds no dazizud.ini, so the working folder is the built-in default;
// without a settings file there the window shows its normal waiting state. Like the program,
// it leaves the send engine module unloaded until the start timer ticks, which is after the
// first paint.
#include <optional>

#include "app/program.h"
#include "app/status_window.h"
#include "bench/startup_first_paint.h"

int main(int argc, char** argv) {
  std::optional<dazizud::bench::QuitAfterFirstPaint> quit;
  return dazizud::RunStatusWindowProgram(argc, argv, [&](dazizud::TFrmDAzizud& window) { quit.emplace(window); });
}
