#include "app/logo_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "base/errors.h"
#include "files/settings_file.h"

namespace dazizud {

QImage LoadLogoFile(const std::string& path) {
  QByteArray bytes = QByteArray::fromStdString(ReadWholeFile(path));
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "png");
  // Only PNG is a logo: a picture in another format must not slip through by content sniffing.
  reader.setAutoDetectImageFormat(false);
  QImage picture;
  if (!reader.read(&picture)) {
    throw Error("The file \"" + path + "\" is not a valid PNG picture: " + reader.errorString().toStdString());
  }
  return picture;
}

}  // namespace dazizud
