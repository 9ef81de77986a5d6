#include "app/busy_cursor.h"

#include <QPixmap>

namespace dazizud {

QCursor BusyCursor() { return QCursor(QPixmap(QStringLiteral(":/dazizud/busy_cursor.png")), 0, 0); }

}  // namespace dazizud
