#include "app/logo_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "base/errors.h"
#include "platform/system_message.h"

namespace dazizud {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

QByteArray ReadWholeFile(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rbe"));
  if (!file) throw FileOpenError(CannotOpenFileMessage(path, errno));
  QByteArray bytes;
  char chunk[65536];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    bytes.append(chunk, static_cast<qsizetype>(got));
    if (got < sizeof chunk) break;
  }
  // A folder opens fine for reading on Linux and fails only here, with EISDIR.
  if (std::ferror(file.get())) throw FileOpenError(CannotOpenFileMessage(path, errno));
  return bytes;
}

}  // namespace

QImage LoadLogoFile(const std::string& path) {
  QByteArray bytes = ReadWholeFile(path);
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
