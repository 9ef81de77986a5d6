#include "app_win32/placement.h"

#include <algorithm>

namespace dazizud {

POINT StartPosition(const RECT& work_area, const RECT& virtual_desktop, SIZE window) {
  // Only the work area's size counts, not its origin: the window has always been centred
  // this way, and a taskbar at the left or top shifts it by the taskbar's width.
  const LONG x = (work_area.right - work_area.left - window.cx) / 2;
  const LONG y = (work_area.bottom - work_area.top - window.cy) / 2;
  return POINT{std::max(x, virtual_desktop.left), std::max(y, virtual_desktop.top)};
}

POINT StartPositionOnThisDesktop(SIZE window) {
  RECT work_area{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work_area, 0)) {
    work_area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const RECT desktop{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  return StartPosition(work_area, desktop, window);
}

}  // namespace dazizud
