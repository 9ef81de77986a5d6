/*
 * Reads this desktop's work area and virtual-desktop bounds from the system and asks StartPosition
 * for the window's first position.
 */
#include "app_win32/placement.h"

#include "window_model/start_position.h"

namespace dazizud {

POINT StartPositionOnThisDesktop() {
  RECT work_area{};
  // When the work area cannot be read, the primary screen's full size at the origin is used
  // instead.
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work_area, 0)) {
    work_area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  const window_layout::Rectangle work{work_area.left, work_area.top, work_area.right - work_area.left,
                                      work_area.bottom - work_area.top};
  const window_layout::Rectangle desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                                         GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  const ScreenPoint at = StartPosition(work, desktop);
  return POINT{at.x, at.y};
}

}  // namespace dazizud
