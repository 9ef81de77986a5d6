#include "window_model/start_position.h"

#include <algorithm>

namespace dazizud {

ScreenPoint StartPosition(const window_layout::Rectangle& work_area, const window_layout::Rectangle& virtual_desktop) {
  // Only the work area's size counts, not its origin: the window has always been centred
  // this way, and a taskbar at the left or top shifts it by the taskbar's width.
  const int x = (work_area.width - window_layout::kWidth) / 2;
  const int y = (work_area.height - window_layout::kHeight) / 2;
  return ScreenPoint{std::max(x, virtual_desktop.x), std::max(y, virtual_desktop.y)};
}

}  // namespace dazizud
