/*
 * Wraps the embedded busy-cursor picture as a cursor, hotspot top-left.
 */
#include "app/busy_cursor.h"

#include <QPixmap>

#include "app/own_pictures.h"

namespace dazizud {

QCursor BusyCursor() { return QCursor(QPixmap::fromImage(BusyCursorPicture()), 0, 0); }

}  // namespace dazizud
