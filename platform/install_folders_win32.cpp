#include "platform/install_folders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/wide_text_win32.h"

namespace dazizud {

namespace {

// The machine's shared application-data folder (C:\ProgramData on a usual installation).
std::wstring ProgramDataFolder() {
  wchar_t* known = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &known)) && known != nullptr) folder = known;
  CoTaskMemFree(known);
  if (!folder.empty()) return folder;
  wchar_t variable[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"ProgramData", variable, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return std::wstring(variable, length);
  return L"C:\\ProgramData";
}

}  // namespace

std::string ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // cut short: try a larger buffer
  }
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return std::string();
  // The root keeps its separator ("C:\"), any other folder loses it.
  const bool root = separator == 0 || (separator == 2 && path[1] == L':');
  return Utf8Text(path.substr(0, root ? separator + 1 : separator));
}

std::string SystemDeploymentFile() { return Utf8Text(ProgramDataFolder() + L"\\DAzizud\\dazizud.ini"); }

std::string DefaultWorkingFolder() { return "C:\\DAzizud"; }

}  // namespace dazizud
