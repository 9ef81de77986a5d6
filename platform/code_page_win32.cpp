#include "platform/code_page.h"

#include <windows.h>

#include "platform/wide_text_win32.h"
#include "text/utf8.h"

namespace dazizud {

// The active code page of the system (GetACP): Windows-1254 on a Turkish Windows. The
// conversions go through UTF-16, the system's own form of text.

std::string DecodeSystemCodePage(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  // No flags: every byte of an 8-bit code page decodes to some character.
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), length);
  return Utf8Text(wide);
}

std::string EncodeSystemCodePage(std::string_view utf8) {
  if (utf8.empty()) return {};
  const bool utf8_code_page = GetACP() == CP_UTF8;
  // One UTF-16 unit per character, so that every character the code page cannot hold, and
  // every invalid UTF-8 byte, becomes exactly one "?".
  std::wstring wide;
  wide.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t code_point = NextCodePoint(utf8, pos);
    if (code_point > 0xFFFF) {
      if (utf8_code_page) {
        const char32_t offset = code_point - 0x10000;
        wide += static_cast<wchar_t>(0xD800 + (offset >> 10));
        wide += static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
      } else {
        wide += L'?';
      }
    } else if (code_point == 0xFFFD && !utf8_code_page) {
      wide += L'?';
    } else {
      wide += static_cast<wchar_t>(code_point);
    }
  }
  const int size = static_cast<int>(wide.size());
  // NO_BEST_FIT: a character the code page lacks becomes "?", never a look-alike letter (the
  // system would otherwise write "a" for "ā"). The UTF-8 code page takes neither option.
  const DWORD flags = utf8_code_page ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* replacement = utf8_code_page ? nullptr : "?";
  const int length = WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, replacement, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), size, bytes.data(), length, replacement, nullptr);
  return bytes;
}

}  // namespace dazizud
