#include "files/output_files.h"

#include <algorithm>

#include "platform/atomic_file.h"
#include "platform/code_page.h"

namespace dazizud {

void SaveWholeFile(const std::string& path, std::string_view bytes) { ReplaceFileAtomically(path, bytes); }

void WritePdfTextFile(const std::string& path, const std::string& utf8_text) {
  // The text may be a PDF of a few hundred megabytes: it goes out in pieces, each cut at a
  // character's start, so no second copy of it is ever held.
  constexpr std::size_t kPiece = 1 << 20;
  AtomicFile file(path);
  std::string_view rest = utf8_text;
  while (!rest.empty()) {
    std::size_t size = std::min(rest.size(), kPiece);
    while (size < rest.size() && size > 0 && (static_cast<unsigned char>(rest[size]) & 0xC0) == 0x80) --size;
    if (size == 0) size = std::min(rest.size(), kPiece);
    file.Write(EncodeSystemCodePage(rest.substr(0, size)));
    rest.remove_prefix(size);
  }
  file.Write("\r\n");
  file.Commit();
}

void DeleteSentDocument(const std::string& path) { RemoveFile(path); }

}  // namespace dazizud
