#include "app/fonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainterPath>
#include <QRawFont>
#include <cmath>
#include <map>

namespace dazizud {

namespace {

// Whether a bold face has thin strokes, by family and style: a property of the face, not of its
// size. Forgotten whenever faces are registered.
std::map<QString, bool>& ThinBoldFaces() {
  static std::map<QString, bool> faces;
  return faces;
}

// True when the file was read and holds a face of the Tahoma family: a face of another family
// is taken out again, so it can never stand in for Tahoma's own.
bool AddTahomaFace(const char* file) {
  const QString path = QString::fromUtf8(file);
  if (!QFileInfo(path).isFile()) return false;  // a folder or a dangling link is no font
  const int id = QFontDatabase::addApplicationFont(path);
  if (id < 0) return false;
  if (QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("Tahoma"))) return true;
  QFontDatabase::removeApplicationFont(id);
  return false;
}

}  // namespace

RegisteredFaces RegisterWindowFonts(const char* regular_file, const char* bold_file) {
  ThinBoldFaces().clear();
  // The real bold face is registered beside the regular one, so bold texts take Tahoma Bold's
  // own, wider advances and wrap as Tahoma Bold wraps (see BoldFaceDrawsThinStrokes).
  RegisteredFaces faces;
  faces.regular = AddTahomaFace(regular_file);
  // Alone, the bold face would also serve every regular text.
  faces.bold = faces.regular && AddTahomaFace(bold_file);
  return faces;
}

bool BoldFaceDrawsThinStrokes(const QFont& font) {
  if (!font.bold()) return false;
  const QRawFont bold = QRawFont::fromFont(font);
  if (!bold.isValid() || bold.weight() < QFont::DemiBold) return false;
  const QString face = bold.familyName() + QLatin1Char('\n') + bold.styleName();
  if (const auto known = ThinBoldFaces().find(face); known != ThinBoldFaces().end()) return known->second;

  // Against the regular face at the window's own size, which the error box has loaded already.
  QFont regular_font = font;
  regular_font.setBold(false);
  regular_font.setPixelSize(kWindowFontPixels);
  const QRawFont regular = QRawFont::fromFont(regular_font);
  // The width of the stem of "l" per pixel of size: a bold face's is clearly wider than its
  // regular face's.
  const auto stem = [](const QRawFont& raw) {
    const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("l"));
    return glyphs.size() == 1 ? raw.pathForGlyph(glyphs[0]).boundingRect().width() / raw.pixelSize() : 0.0;
  };
  const double regular_stem = regular.isValid() && regular.familyName() == bold.familyName() ? stem(regular) : 0.0;
  const bool thin = regular_stem > 0 && stem(bold) < 1.25 * regular_stem;
  ThinBoldFaces()[face] = thin;
  return thin;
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
