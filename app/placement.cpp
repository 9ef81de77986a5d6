/*
 * Converts the Qt screen's rectangles to the layout model's type and turns the computed start
 * position back into a QPoint.
 */
#include "app/placement.h"

#include <QScreen>

#include "window_model/start_position.h"

namespace dazizud {
namespace {

window_layout::Rectangle FromQt(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

QPoint StartPositionOn(const QScreen& screen) {
  const ScreenPoint at = StartPosition(FromQt(screen.availableGeometry()), FromQt(screen.virtualGeometry()));
  return QPoint(at.x, at.y);
}

}  // namespace dazizud
