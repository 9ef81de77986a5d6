// The status window program from start to end, shared by main() and the start-up benchmark.
#pragma once

#include <functional>

class QApplication;

namespace dazizud {

class TFrmDAzizud;

// Registers the fonts, reads the deployment settings, creates the status window wired to the
// send run and shows it, then processes events until the window is closed. before_show, when
// set, sees the window right before it is first shown. Returns the exit status: 0, or 1 when
// the deployment file is broken (after saying why in an error box).
int RunStatusWindowProgram(QApplication& app, const std::function<void(TFrmDAzizud&)>& before_show = {});

}  // namespace dazizud
