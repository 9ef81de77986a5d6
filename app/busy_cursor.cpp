#include "app/busy_cursor.h"

#include <QPixmap>

#include "app/logo_file.h"

namespace dazizud {

QCursor BusyCursor() { return QCursor(QPixmap::fromImage(ReadOwnPicture(QStringLiteral(":/dazizud/busy_cursor.png"))), 0, 0); }

}  // namespace dazizud
