// The status window program from start to end on Windows.
#pragma once

#include <functional>

namespace dazizud {

class TFrmDAzizud;

// Reads the deployment settings, creates the status window wired to the send run (the
// WinHTTP transport the deployment asks for) and shows it, then processes messages until the
// window is closed. Returns the exit status: 0, or 1 when the deployment file is broken
// (after saying why in the error box). A close request, the end of the session or a
// console's stop event while the run is busy ends the run's exchange cleanly; the window then
// closes and the status is 0. Call once per process. shown, when set, sees the window right
// after its first paint (the start-up benchmark ends there).
int RunStatusWindowProgram(const std::function<void(TFrmDAzizud&)>& shown = {});

}  // namespace dazizud
