// Where the status window first appears on a Qt screen.
#pragma once

#include <QPoint>

class QScreen;

namespace dazizud {

// StartPosition (window_model/start_position.h) for the screen's available geometry (the
// screen less its panels) and the virtual desktop it belongs to.
QPoint StartPositionOn(const QScreen& screen);

}  // namespace dazizud
