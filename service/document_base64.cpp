#include "service/document_base64.h"

#include <memory>

#include "text/base64.h"

namespace dazizud {

void AppendFileBase64(const std::string& path, std::string& out) {
  ReadOnlyFile file(path);
  AppendFileBase64(file, out);
}

void AppendFileBase64(ReadOnlyFile& file, std::string& out) {
  out.reserve(out.size() + Base64LinesSize(file.Size()));
  // Whole lines per block, so every block but the last starts and ends on a line boundary.
  constexpr std::size_t kBlockBytes = kBase64LineBytes * 16384;
  const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kBlockBytes);
  for (;;) {
    const std::size_t got = file.Read(buffer.get(), kBlockBytes);
    if (got == 0) break;
    AppendBase64Lines(buffer.get(), got, out);
    if (got < kBlockBytes) break;
  }
}

std::string FileToBase64(const std::string& path) {
  std::string text;
  AppendFileBase64(path, text);
  return text;
}

}  // namespace dazizud
