#include "text/cp1254.h"

#include <array>
#include <cstdint>

#include "text/utf8.h"

namespace dazizud {

namespace {

// 80..9F differ from Latin-1; the undefined bytes keep their own value.
constexpr std::array<char16_t, 32> kHigh80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x008E, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178,
};

constexpr char16_t ByteToCodePoint(std::uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh80[byte - 0x80];
  switch (byte) {
    case 0xD0: return 0x011E;  // Ğ
    case 0xDD: return 0x0130;  // İ
    case 0xDE: return 0x015E;  // Ş
    case 0xF0: return 0x011F;  // ğ
    case 0xFD: return 0x0131;  // ı
    case 0xFE: return 0x015F;  // ş
    default: return byte;      // ASCII and the rest of Latin-1
  }
}

// Returns the byte, or -1 when the code page has no byte for the code point.
int CodePointToByte(char32_t code_point) {
  if (code_point < 0x80) return static_cast<int>(code_point);
  // Most of A0..FF is Latin-1 unchanged; only the rest needs the search over the upper half.
  if (code_point >= 0xA0 && code_point <= 0xFF && ByteToCodePoint(static_cast<std::uint8_t>(code_point)) == code_point) {
    return static_cast<int>(code_point);
  }
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (ByteToCodePoint(static_cast<std::uint8_t>(byte)) == code_point) return byte;
  }
  return -1;
}

}  // namespace

std::string Cp1254ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char byte : bytes) AppendUtf8(ByteToCodePoint(static_cast<std::uint8_t>(byte)), text);
  return text;
}

std::string Utf8ToCp1254(std::string_view utf8) {
  std::string bytes;
  bytes.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // An invalid byte comes back as U+FFFD, which the code page lacks: both give "?".
    const int byte = CodePointToByte(NextCodePoint(utf8, pos));
    bytes += byte < 0 ? '?' : static_cast<char>(static_cast<std::uint8_t>(byte));
  }
  return bytes;
}

std::string ThroughCp1254(std::string_view utf8) { return Cp1254ToUtf8(Utf8ToCp1254(utf8)); }

}  // namespace dazizud
