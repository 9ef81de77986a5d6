#include "app_win32/logo_file.h"

#include <windows.h>

#include <memory>
#include <vector>

#include "base/errors.h"
#include "platform/system_message.h"
#include "platform/wide_text_win32.h"

namespace dazizud {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

[[noreturn]] void CannotOpen(const std::string& path, DWORD code) {
  throw FileOpenError(CannotOpenFileMessage(path, static_cast<int>(code)));
}

std::vector<unsigned char> ReadWholeFile(const std::string& path) {
  // Others may read the logo meanwhile, nobody may change it half-way through.
  HANDLE raw = CreateFileW(WideText(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (raw == INVALID_HANDLE_VALUE) CannotOpen(path, GetLastError());
  const FileHandle file(raw);
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr)) CannotOpen(path, GetLastError());
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

}  // namespace

Picture LoadLogoFile(const std::string& path) {
  const std::vector<unsigned char> bytes = ReadWholeFile(path);
  try {
    return DecodePng(bytes.data(), bytes.size());
  } catch (const Error& error) {
    throw Error("The file \"" + path + "\" is not a valid PNG picture: " + error.what());
  }
}

}  // namespace dazizud
