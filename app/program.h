// The status window program from start to end, shared by main() and the start-up benchmark.
#pragma once

#include <functional>

namespace dazizud {

class TFrmDAzizud;

// Makes the application from the program's name alone (argv[0]), registers the fonts, reads the
// deployment settings, creates the status window wired to the send run and shows it, then
// processes events until the window is closed. The window takes no command-line arguments, so
// the toolkit sees none either: its own options (-style, -stylesheet, -reverse,
// -qwindowgeometry, -qwindowtitle, -platform, ...) change nothing; the platform comes from
// the environment (QT_QPA_PLATFORM). A missing or empty argv[0] stands for "dazizud".
// before_show, when set, sees the window right before it is first shown. Returns
// the exit status: 0, or 1 when the deployment file is broken (after saying why in an error
// box). A stop request from the system (SIGTERM, SIGINT, SIGHUP) once the window is shown,
// and a close request from the desktop, end a run in progress cleanly (its exchange aborted, its outcome on the window and in the
// journal) and then closes the window, at once when no run is busy: the status is 0, as the
// desktop asked the program to end. Call once per process: it owns the process's one
// application object and the stop requests' handlers.
int RunStatusWindowProgram(int argc, char** argv, const std::function<void(TFrmDAzizud&)>& before_show = {});

}  // namespace dazizud
