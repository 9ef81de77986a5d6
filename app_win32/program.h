// The status window program from start to end on Windows.
#pragma once

namespace dazizud {

// Initialises COM for this thread (apartment-threaded), reads the deployment settings,
// creates the status window wired to the send run and shows it, then processes messages
// until the window is closed. Returns the exit status: 0, or 1 when the deployment file is
// broken (after saying why in the error box).
int RunStatusWindowProgram();

}  // namespace dazizud
