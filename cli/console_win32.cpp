#include <windows.h>

#include <string>

#include "cli/console.h"
#include "platform/wide_text_win32.h"

namespace dazizud {

const ConsoleWords& SystemConsoleWords() {
  static const ConsoleWords words{"%ProgramData%\\DAzizud\\dazizud.ini",
                                  "Ctrl+C, Ctrl+Break or closing the console"};
  return words;
}

void WriteConsoleText(std::FILE* stream, std::string_view utf8) {
  const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) && !utf8.empty()) {
    // A console: the text as UTF-16, so Turkish letters show whatever the console's code page.
    const std::wstring wide = WideText(utf8);
    std::fflush(stream);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  // A file or a pipe: UTF-8 bytes, as a script reading them expects.
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  std::fflush(stream);
}

}  // namespace dazizud
