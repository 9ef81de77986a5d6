/*
 * Shows the modal error box, with a title built from this executable's own file name.
 */
#include "app_win32/error_box.h"

#include "platform/wide_text_win32.h"

namespace dazizud {

std::string ThisProgramTitle() {
  std::wstring path(MAX_PATH, L'\0');
  // A length equal to the buffer size means the path was cut short, so the buffer doubles from
  // MAX_PATH until the whole path fits.
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return ProgramTitle(Utf8Text(slash == std::wstring::npos ? path : path.substr(slash + 1)));
}

void ShowErrorBox(HWND owner, const std::string& message) {
  MessageBoxW(owner, WideText(ErrorBoxText(message)).c_str(), WideText(ThisProgramTitle()).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace dazizud
