#include "platform/folder_listing.h"

#include <windows.h>

#include "platform/system_message.h"
#include "platform/unique_handle_win32.h"
#include "platform/wide_text_win32.h"

namespace dazizud {

namespace {

FolderReadError ReadError(const std::string& folder, DWORD code) {
  const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
  return FolderReadError("Cannot read folder \"" + folder + "\". " + SystemMessage(static_cast<int>(code)),
                         static_cast<int>(code), missing);
}

}  // namespace

std::vector<std::string> ListFolderNames(const std::string& folder) {
  std::wstring pattern = WidePath(folder);
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  // Every entry, whatever its attributes (hidden, system, folders, links); the long names.
  WIN32_FIND_DATAW entry{};
  const UniqueSearchHandle search(
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
  std::vector<std::string> names;
  if (!search.valid()) {
    const DWORD code = GetLastError();
    // A folder that lists nothing at all (a drive's root has no "." and ".."); else the
    // folder is missing or cannot be read.
    const DWORD attributes = GetFileAttributesW(WidePath(folder).c_str());
    const bool folder_there = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if ((code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES) && folder_there) return names;
    throw ReadError(folder, code);
  }
  do {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    names.push_back(Utf8Text(name));
  } while (FindNextFileW(search.get(), &entry));
  const DWORD code = GetLastError();
  if (code != ERROR_NO_MORE_FILES) throw ReadError(folder, code);
  return names;
}

}  // namespace dazizud
