#include "platform/file_names.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "platform/temporary_names.h"
#include "platform/wide_text_win32.h"

namespace dazizud {

namespace {

// Names without a long-path prefix: the whole path, its terminating NUL included, within
// MAX_PATH units; one name within 255.
constexpr std::size_t kLongestName = 255;
constexpr std::size_t kLongestPath = MAX_PATH - 1;

bool IsForbidden(wchar_t c) {
  return c < 0x20 || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'|' || c == L'?' || c == L'*' ||
         c == L'/' || c == L'\\';
}

// CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, in any letter case, alone or before an
// extension: the system opens the device instead of a file.
bool IsReservedName(std::wstring_view name) {
  std::wstring base(name.substr(0, name.find(L'.')));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  for (wchar_t& c : base) c = static_cast<wchar_t>(c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c);
  for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL"}) {
    if (base == device) return true;
  }
  return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) && base[3] >= L'1' &&
         base[3] <= L'9';
}

}  // namespace

FileNameProblem ProblemOfFileName(const std::string& folder, std::string_view name) {
  const std::wstring wide = WideText(name);
  if (name.find('\0') != std::string_view::npos || std::any_of(wide.begin(), wide.end(), IsForbidden) ||
      (!wide.empty() && (wide.back() == L'.' || wide.back() == L' '))) {
    return FileNameProblem::kForbiddenCharacter;
  }
  if (IsReservedName(wide)) return FileNameProblem::kReservedName;
  if (wide.size() > kLongestName) return FileNameProblem::kTooLong;
  const std::size_t longest = WideText(folder).size() + 1 + std::max(wide.size(), kTemporaryNameLength);
  if (longest > kLongestPath) return FileNameProblem::kPathTooLong;
  return FileNameProblem::kNone;
}

}  // namespace dazizud
