#include "platform/file_kind.h"

#include <windows.h>

#include "platform/unique_handle_win32.h"
#include "platform/wide_text_win32.h"

namespace dazizud {

namespace {

// The directory search for the exact path, for paths whose attributes cannot be read (a file
// held open without sharing, a folder we may not list): the entry the folder lists for it.
bool ListedAsFile(const std::wstring& path) {
  WIN32_FIND_DATAW entry{};
  const UniqueSearchHandle search(FindFirstFileW(path.c_str(), &entry));
  if (!search.valid()) return false;
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A link's target opened for reading, as a reader would: it is there when the open succeeds
// or another program holds it without letting us share it. A dangling link, a link to a link
// that ends nowhere and a link to something other than a file on disk are not.
bool TargetIsReadableFile(const std::wstring& path) {
  const UniqueHandle target(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!target.valid()) return GetLastError() == ERROR_SHARING_VIOLATION;
  return GetFileType(target.get()) == FILE_TYPE_DISK;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  if (path.empty()) return false;
  const std::wstring wide = WidePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME) return false;
    return ListedAsFile(wide);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;  // a folder, or a link to one
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;
  return TargetIsReadableFile(wide);
}

char ResolvedPathSeparator() { return '\\'; }

std::optional<std::string> ResolvedPath(const std::string& path) {
  if (path.empty()) return std::nullopt;
  // No access asked and every sharing allowed: only the name is wanted. BACKUP_SEMANTICS lets
  // a folder be opened too.
  const UniqueHandle handle(CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return std::nullopt;
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle.get(), name.data(), static_cast<DWORD>(name.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(length + 1);
  }
  // The system answers in its long-path form: "\\?\C:\..." or "\\?\UNC\server\share\...".
  constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\";
  constexpr std::wstring_view kLong = L"\\\\?\\";
  if (name.starts_with(kUnc)) {
    name = L"\\\\" + name.substr(kUnc.size());
  } else if (name.starts_with(kLong)) {
    name = name.substr(kLong.size());
  }
  return Utf8Text(name);
}

}  // namespace dazizud
