#include "app/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>
#include <cmath>

namespace dazizud {

bool RegisterWindowFonts() {
  // Only the regular face: the bold face of fonts-wine (tahomabd.ttf) has no character map
  // that fontconfig reads (fc-scan shows an empty charset), so the toolkit would draw every
  // bold text in a fallback face. Bold Tahoma is the regular face emboldened instead.
  const QString file = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
  return QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0;
}

QFont WindowFont(int pixels, bool bold) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

CellMetrics WindowCellMetrics(const QFont& font) {
  const QRawFont raw = QRawFont::fromFont(font);
  const QByteArray os2 = raw.fontTable("OS/2");
  const QByteArray head = raw.fontTable("head");
  // usWinAscent and usWinDescent sit at bytes 74 and 76 of every OS/2 table version,
  // unitsPerEm at byte 18 of head; all big-endian.
  const auto u16 = [](const QByteArray& table, int at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(table[at])) << 8) |
           static_cast<unsigned char>(table[at + 1]);
  };
  if (os2.size() >= 78 && head.size() >= 20 && u16(head, 18) > 0) {
    const double scale = static_cast<double>(font.pixelSize()) / u16(head, 18);
    return {static_cast<int>(std::lround(u16(os2, 74) * scale)), static_cast<int>(std::lround(u16(os2, 76) * scale))};
  }
  const QFontMetrics metrics(font);
  return {metrics.ascent(), metrics.descent()};
}

}  // namespace dazizud
