// Start-up figures of the Windows window: the moment a window's first paint has ended,
// written to standard output as "first-paint-unix-ms <milliseconds since 1970>", so the
// launching script measures from the moment it started the program.
#pragma once

#include <windows.h>

namespace dazizud {

// Prints the present time (GetSystemTimePreciseAsFileTime).
void ReportFirstPaint();

}  // namespace dazizud
