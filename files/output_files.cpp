#include "files/output_files.h"

#include "platform/atomic_file.h"
#include "platform/code_page.h"

namespace dazizud {

void SaveWholeFile(const std::string& path, std::string_view bytes) { ReplaceFileAtomically(path, bytes); }

void WritePdfTextFile(const std::string& path, const std::string& utf8_text) {
  ReplaceFileAtomically(path, EncodeSystemCodePage(utf8_text) + "\r\n");
}

void DeleteSentDocument(const std::string& path) { RemoveFile(path); }

}  // namespace dazizud
