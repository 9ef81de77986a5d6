// Where the status window first appears.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace dazizud {

// x = (work-area width - window width) / 2 and y = (work-area height - window height) / 2,
// truncated toward zero and taken as screen coordinates as they are; a value left of (above)
// the virtual desktop's left (top) edge is raised to that edge.
QPoint StartPosition(const QRect& work_area, const QRect& virtual_desktop, const QSize& window);

}  // namespace dazizud
