// Where the status window first appears.
#pragma once

#include "window_model/window_layout.h"

namespace dazizud {

struct ScreenPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// x = (work-area width - window width) / 2 and y = (work-area height - window height) / 2,
// truncated toward zero and taken as screen coordinates as they are; a value left of (above)
// the virtual desktop's left (top) edge is raised to that edge. The work area is the primary
// screen less its taskbar.
ScreenPoint StartPosition(const window_layout::Rectangle& work_area, const window_layout::Rectangle& virtual_desktop);

}  // namespace dazizud
