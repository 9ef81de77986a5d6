#include "files/outbox.h"

#include <algorithm>
#include <vector>
#include <optional>
#include <string_view>

#include "platform/file_kind.h"
#include "platform/folder_listing.h"
#include "platform/path_join.h"

namespace dazizud {

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EndsWithXml(std::string_view name) {
  constexpr std::string_view kSuffix = ".XML";
  if (name.size() < kSuffix.size()) return false;
  return std::equal(kSuffix.begin(), kSuffix.end(), name.end() - static_cast<std::ptrdiff_t>(kSuffix.size()),
                    [](char a, char b) { return a == UpperAscii(b); });
}

// NTFS lists a folder in the order of its names with letters upper-cased; comparing bytes as
// unsigned gives the same order for ASCII and keeps UTF-8 names in code-point order. Names
// that differ only in case (possible here, not there) fall back to plain byte order, so the
// pick never depends on the order the file system happens to return.
bool ListsBefore(std::string_view a, std::string_view b) {
  const auto folded = [](char x, char y) {
    return static_cast<unsigned char>(UpperAscii(x)) < static_cast<unsigned char>(UpperAscii(y));
  };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
  return a < b;
}

}  // namespace

std::string PickOutboxDocument(const WorkingFolder& folder) {
  const std::string outbox = folder.Outbox();
  std::vector<std::string> names;
  try {
    // Only names are read: no entry is opened or examined, so nothing in the outbox can block.
    names = ListFolderNames(outbox);
  } catch (const FolderReadError& error) {
    // No outbox: nothing to send, which the existence test then says.
    if (!error.missing()) throw;
  }
  std::optional<std::string> first;
  for (const std::string& name : names) {
    if (!EndsWithXml(name)) continue;
    if (!first || ListsBefore(name, *first)) first = name;
  }
  return JoinPath(outbox, first.value_or(""));
}

void CheckDocumentInsideOutbox(const WorkingFolder& folder, const std::string& document_path) {
  const std::optional<std::string> outbox = ResolvedPath(folder.Outbox());
  const std::optional<std::string> document = ResolvedPath(document_path);
  if (outbox && document && document->size() > outbox->size() + 1 &&
      document->starts_with(*outbox + ResolvedPathSeparator())) {
    return;
  }
  throw OutboxDocumentError("Gönderilecek belge \"" + document_path +
                            "\" GonderilecekDAzizudlar klasörünün dışındaki bir dosyaya bağlantı; "
                            "yalnızca klasörün kendi dosyaları gönderilir. Hiçbir şey gönderilmedi.");
}

}  // namespace dazizud
