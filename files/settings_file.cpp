#include "files/settings_file.h"

#include "platform/code_page.h"
#include "platform/read_only_file.h"
#include "text/utf8.h"

namespace dazizud {

namespace {

bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

std::string Utf16ToUtf8(std::string_view bytes, bool big_endian) {
  const auto unit_at = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first);
  };
  std::string text;
  text.reserve(bytes.size());
  const std::size_t units = bytes.size() / 2;  // an odd last byte is dropped
  for (std::size_t u = 0; u < units; ++u) {
    const char16_t unit = unit_at(2 * u);
    if (unit >= 0xD800 && unit <= 0xDBFF && u + 1 < units) {
      const char16_t next = unit_at(2 * (u + 1));
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendUtf8(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (next - 0xDC00), text);
        ++u;
        continue;
      }
    }
    // A surrogate without its partner has no UTF-8 form; it cannot be part of a key anyway.
    AppendUtf8(unit >= 0xD800 && unit <= 0xDFFF ? char32_t{0xFFFD} : char32_t{unit}, text);
  }
  return text;
}

std::string DecodeSettingsBytes(std::string_view bytes) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return DecodeUtf8Strict(bytes.substr(3));
  if (StartsWith(bytes, "\xFF\xFE")) return Utf16ToUtf8(bytes.substr(2), false);
  if (StartsWith(bytes, "\xFE\xFF")) return Utf16ToUtf8(bytes.substr(2), true);
  return DecodeSystemCodePage(bytes);
}

// Folds the letters whose cases a Turkish or Western user may mix in a key. The dotted and
// dotless i of Turkish fold together with the Latin I and i, so a key typed on either
// keyboard layout is found.
char32_t FoldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c == 0x0130 || c == 0x0131) return 'i';
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  switch (c) {
    case 0x011E: return 0x011F;  // Ğ
    case 0x015E: return 0x015F;  // Ş
    case 0x0152: return 0x0153;  // Œ
    case 0x0160: return 0x0161;  // Š
    case 0x0178: return 0x00FF;  // Ÿ
    default: return c;
  }
}

bool EqualIgnoringCase(std::string_view left, std::string_view right) {
  std::size_t l = 0;
  std::size_t r = 0;
  while (l < left.size() && r < right.size()) {
    if (FoldCase(NextCodePoint(left, l)) != FoldCase(NextCodePoint(right, r))) return false;
  }
  return l == left.size() && r == right.size();
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  ReadOnlyFile file(path);
  return file.ReadRest();
}

std::vector<std::string> SplitSettingsLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

std::vector<std::string> LoadSettingsFile(const std::string& path) {
  return SplitSettingsLines(DecodeSettingsBytes(ReadWholeFile(path)));
}

std::optional<std::string> FindSettingValue(const std::vector<std::string>& lines, std::string_view key) {
  for (const std::string& line : lines) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    if (EqualIgnoringCase(std::string_view(line).substr(0, equals), key)) return line.substr(equals + 1);
  }
  return std::nullopt;
}

std::string SettingValue(const std::vector<std::string>& lines, std::string_view key) {
  return FindSettingValue(lines, key).value_or(std::string());
}

}  // namespace dazizud
