#include "app_win32/error_box.h"

#include "app_win32/wide_text.h"

namespace dazizud {

std::string ThisProgramTitle() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return ProgramTitle(Narrow(slash == std::wstring::npos ? path : path.substr(slash + 1)));
}

void ShowErrorBox(HWND owner, const std::string& message) {
  MessageBoxW(owner, Widen(ErrorBoxText(message)).c_str(), Widen(ThisProgramTitle()).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace dazizud
