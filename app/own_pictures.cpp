#include "app/own_pictures.h"

#include <QByteArray>
#include <QResource>

namespace dazizud {
namespace {

QImage EmbeddedPixels(const char* resource, int width, int height) {
  const QByteArray pixels = QResource(QString::fromLatin1(resource)).uncompressedData();
  if (pixels.size() != static_cast<qsizetype>(width) * height * 4) return {};
  // A copy in the toolkit's usual format, which also owns its pixels.
  return QImage(reinterpret_cast<const uchar*>(pixels.constData()), width, height, width * 4, QImage::Format_RGBA8888)
      .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// The sizes of the PNG files in resources/; a test holds each picture against its file.
QImage BuiltInLogo() { return EmbeddedPixels(":/dazizud/pixels/logo.rgba", 133, 35); }
QImage ApplicationIconPicture() { return EmbeddedPixels(":/dazizud/pixels/dazizud.rgba", 48, 48); }
QImage BusyCursorPicture() { return EmbeddedPixels(":/dazizud/pixels/busy_cursor.rgba", 32, 32); }

}  // namespace dazizud
