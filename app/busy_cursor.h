// The busy pointer: a 32 x 32 black-and-white hourglass over the letters SQL, hotspot at the
// top-left corner.
#pragma once

#include <QCursor>

namespace dazizud {

// Built from the embedded artwork. Needs a QGuiApplication.
QCursor BusyCursor();

}  // namespace dazizud
