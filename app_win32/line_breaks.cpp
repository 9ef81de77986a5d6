/*
 * Converts texts between the edit control's "\r\n" line breaks and the core's "\n" breaks, one
 * character at a time.
 */
#include "app_win32/line_breaks.h"

namespace dazizud {

std::wstring WithCrLf(const std::wstring& text) {
  std::wstring result;
  result.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r') {
      result += L"\r\n";
      // Skips the "\n" of a pair, so "\r\n" stays one break instead of becoming two.
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else if (c == L'\n') {
      result += L"\r\n";
    } else {
      result += c;
    }
  }
  return result;
}

std::wstring WithoutCrLf(const std::wstring& text) {
  std::wstring result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops only a "\r" that comes right before "\n"; a lone "\r" is kept.
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    result += text[i];
  }
  return result;
}

}  // namespace dazizud
