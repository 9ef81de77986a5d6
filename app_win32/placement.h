// Where the status window first appears.
#pragma once

#include <windows.h>

namespace dazizud {

// x = (work-area width - window width) / 2 and y = (work-area height - window height) / 2,
// truncated toward zero and taken as screen coordinates as they are; a value left of (above)
// the virtual desktop's left (top) edge is raised to that edge.
POINT StartPosition(const RECT& work_area, const RECT& virtual_desktop, SIZE window);

// The same for the primary screen's work area (SPI_GETWORKAREA) and the virtual desktop.
POINT StartPositionOnThisDesktop(SIZE window);

}  // namespace dazizud
