#include "app/fonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainterPath>
#include <QRawFont>
#include <cmath>
#include <cstdint>
#include <map>

namespace dazizud {

namespace {

// Whether a bold face has thin strokes, by family and style: a property of the face, not of its
// size. Forgotten whenever faces are registered.
std::map<QString, bool>& ThinBoldFaces() {
  static std::map<QString, bool> faces;
  return faces;
}

// A font's character cell, by the font's key: finding the face behind a font and reading its
// tables is the costly part, and every label paint asks again. Forgotten whenever faces are
// registered, as the same key may then lead to another face.
std::map<QString, CellMetrics>& KnownCells() {
  static std::map<QString, CellMetrics> cells;
  return cells;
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

// Font tables are big-endian.
unsigned U16(const QByteArray& table, qsizetype at) {
  return (static_cast<unsigned>(static_cast<unsigned char>(table[at])) << 8) | static_cast<unsigned char>(table[at + 1]);
}
std::uint32_t U32(const QByteArray& table, qsizetype at) { return (std::uint32_t{U16(table, at)} << 16) | U16(table, at + 2); }
int S16(const QByteArray& table, qsizetype at) { return static_cast<std::int16_t>(U16(table, at)); }

CellMetrics MeasureCell(const QFont& font) {
  const QRawFont raw = QRawFont::fromFont(font);
  const QByteArray os2 = raw.fontTable("OS/2");
  const QByteArray head = raw.fontTable("head");
  // usWinAscent and usWinDescent sit at bytes 74 and 76 of every OS/2 table version,
  // unitsPerEm at byte 18 of head.
  if (os2.size() >= 78 && head.size() >= 20 && U16(head, 18) > 0) {
    const double scale = static_cast<double>(font.pixelSize()) / U16(head, 18);
    return {static_cast<int>(std::lround(U16(os2, 74) * scale)), static_cast<int>(std::lround(U16(os2, 76) * scale))};
  }
  const QFontMetrics metrics(font);
  return {metrics.ascent(), metrics.descent()};
}

}  // namespace

RegisteredFaces RegisterWindowFonts(const char* regular_file, const char* bold_file) {
  ThinBoldFaces().clear();
  KnownCells().clear();
  // The real bold face is registered beside the regular one, so bold texts take Tahoma Bold's
  // own, wider advances and wrap as Tahoma Bold wraps (see BoldFaceDrawsThinStrokes).
  RegisteredFaces faces;
  faces.regular = AddTahomaFace(regular_file);
  // Alone, the bold face would also serve every regular text.
  faces.bold = faces.regular && AddTahomaFace(bold_file);
  return faces;
}

double StoredOutlineWidthInEm(const QRawFont& face, quint32 glyph) {
  const QByteArray head = face.fontTable("head");
  const QByteArray loca = face.fontTable("loca");
  const QByteArray glyf = face.fontTable("glyf");
  if (head.size() < 54 || U16(head, 18) == 0) return 0;
  // indexToLocFormat (byte 50 of head): 0 for offsets halved into 16 bits, 1 for 32-bit ones.
  const bool long_offsets = U16(head, 50) == 1;
  const qsizetype entry = long_offsets ? 4 : 2;
  const qsizetype at = static_cast<qsizetype>(glyph) * entry;
  if (at + 2 * entry > loca.size()) return 0;
  const auto offset = [&](qsizetype where) {
    return long_offsets ? static_cast<qsizetype>(U32(loca, where)) : 2 * static_cast<qsizetype>(U16(loca, where));
  };
  const qsizetype start = offset(at);
  if (offset(at + entry) <= start || start + 10 > glyf.size()) return 0;
  // numberOfContours, xMin, yMin, xMax, yMax.
  return static_cast<double>(S16(glyf, start + 6) - S16(glyf, start + 2)) / U16(head, 18);
}

bool BoldFaceDrawsThinStrokes(const QFont& font) {
  if (!font.bold()) return false;
  const QRawFont bold = QRawFont::fromFont(font);
  if (!bold.isValid() || bold.weight() < QFont::DemiBold) return false;
  // A face that does not call itself bold (usWeightClass, bytes 4 and 5 of OS/2) is a regular
  // one the toolkit thickens itself as it draws.
  if (const QByteArray os2 = bold.fontTable("OS/2"); os2.size() >= 6 && U16(os2, 4) < 600) return false;
  const QString face = bold.familyName() + QLatin1Char('\n') + bold.styleName();
  if (const auto known = ThinBoldFaces().find(face); known != ThinBoldFaces().end()) return known->second;

  // Against the regular face at the window's own size, which the error box has loaded already.
  QFont regular_font = font;
  regular_font.setBold(false);
  regular_font.setPixelSize(kWindowFontPixels);
  const QRawFont regular = QRawFont::fromFont(regular_font);
  // The width of the stem of "l" in em: a bold face's is clearly wider than its
  // regular face's.
  const auto stem = [](const QRawFont& raw) {
    const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("l"));
    if (glyphs.size() != 1) return 0.0;
    // The stored box where the face has one: loading the outline would run the face's hinting
    // at a size nothing else draws at start-up.
    const double stored = StoredOutlineWidthInEm(raw, glyphs[0]);
    return stored > 0 ? stored : raw.pathForGlyph(glyphs[0]).boundingRect().width() / raw.pixelSize();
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
  const QString key = font.key();
  if (const auto known = KnownCells().find(key); known != KnownCells().end()) return known->second;
  const CellMetrics cell = MeasureCell(font);
  KnownCells()[key] = cell;
  return cell;
}

}  // namespace dazizud
