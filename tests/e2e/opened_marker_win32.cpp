// Stands in, in the Windows end-to-end tests, for the programs a send run hands to the system:
// the external tool (copied into the working folder as DuvIveZiz.exe) and the PDF viewer
// (registered for .pdf in the test prefix). It records how it was started in
// %DAZIZUD_MARKERS%\<its own name without ".exe">: its arguments joined by spaces, in UTF-8,
// written under a hidden name and renamed, so the file appears whole.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::wstring OwnName() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, length);
  name = name.substr(name.find_last_of(L"\\/") + 1);
  if (name.size() > 4 && lstrcmpiW(name.c_str() + name.size() - 4, L".exe") == 0) name.resize(name.size() - 4);
  return name;
}

}  // namespace

int main() {
  wchar_t folder[MAX_PATH];
  const DWORD folder_length = GetEnvironmentVariableW(L"DAZIZUD_MARKERS", folder, MAX_PATH);
  if (folder_length == 0 || folder_length >= MAX_PATH) return 2;
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring joined;
  for (int i = 1; i < count; ++i) joined += (i > 1 ? L" " : L"") + std::wstring(args[i]);
  const std::string bytes = Utf8(joined);
  const std::wstring target = std::wstring(folder) + L"\\" + OwnName();
  const std::wstring hidden = std::wstring(folder) + L"\\." + OwnName();
  const HANDLE file = CreateFileW(hidden.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const BOOL wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return wrote && MoveFileExW(hidden.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
