// The status window program from start to end on Windows.
#pragma once

namespace dazizud {

// Reads the deployment settings, creates the status window wired to the send run (the
// WinHTTP transport the deployment asks for) and shows it, then processes messages until the
// window is closed. Returns the exit status: 0, or 1 when the deployment file is broken
// (after saying why in the error box). A close request, the end of the session or a
// console's stop event while the run is busy ends the run's exchange cleanly; the window then
// closes and the status is 0. Call once per process.
int RunStatusWindowProgram();

}  // namespace dazizud
