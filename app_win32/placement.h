// Where the status window first appears on this desktop.
#pragma once

#include <windows.h>

namespace dazizud {

// StartPosition (window_model/start_position.h) for the primary screen's work area
// (SPI_GETWORKAREA) and the virtual desktop.
POINT StartPositionOnThisDesktop();

}  // namespace dazizud
