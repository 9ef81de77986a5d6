#include "app/placement.h"

#include <algorithm>

namespace dazizud {

QPoint StartPosition(const QRect& work_area, const QRect& virtual_desktop, const QSize& window) {
  // Only the work area's size counts, not its origin: the window has always been centred
  // this way, and a taskbar at the left or top shifts it by the taskbar's width.
  const int x = (work_area.width() - window.width()) / 2;
  const int y = (work_area.height() - window.height()) / 2;
  return QPoint(std::max(x, virtual_desktop.left()), std::max(y, virtual_desktop.top()));
}

}  // namespace dazizud
