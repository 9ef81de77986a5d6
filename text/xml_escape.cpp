/*
 * Converts values between plain text and XML text, and finds characters that XML 1.0 cannot carry.
 * XmlEscape and XmlUnescape work byte by byte, so multi-byte UTF-8 passes through them untouched.
 * XmlUnescape resolves references through ReferencedCharacter. ReferencedCharacter and
 * FirstNonXmlCharacter both use IsXmlCharacter, so a reference to a character XML cannot hold is
 * left as written.
 */
#include "text/xml_escape.h"

#include <charconv>

#include "text/utf8.h"

namespace dazizud {

std::string XmlEscape(std::string_view value) {
  std::string escaped;
  escaped.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += c; break;
    }
  }
  return escaped;
}

bool IsXmlCharacter(char32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

std::optional<char32_t> FirstNonXmlCharacter(std::string_view utf8_text) {
  std::size_t pos = 0;
  while (pos < utf8_text.size()) {
    const std::size_t start = pos;
    // NextCodePoint moves pos past the sequence it read, so pos - start is that sequence's length
    // in bytes.
    const char32_t c = NextCodePoint(utf8_text, pos);
    // U+FFFD stands for an invalid byte as well as for itself: both are no control character.
    if (c == 0xFFFD && pos == start + 1) continue;
    if (!IsXmlCharacter(c)) return c;
  }
  return std::nullopt;
}

namespace {

// The character a reference between "&" and ";" names, or nothing.
std::optional<char32_t> ReferencedCharacter(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    char32_t character;
  } kPredefined[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& entity : kPredefined) {
    if (name == entity.name) return entity.character;
  }
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  const bool hex = name[1] == 'x';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  // More than eight digits is rejected before parsing. from_chars must also consume every digit,
  // so "#12a" fails. Only a lowercase x means hex.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  // A well-formed reference such as "#xD800" still yields nothing here, so the caller keeps it as
  // written.
  if (!IsXmlCharacter(value)) return std::nullopt;
  return static_cast<char32_t>(value);
}

}  // namespace

std::string XmlUnescape(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t amp = text.find('&', pos);
    if (amp == std::string_view::npos) break;
    plain.append(text.substr(pos, amp - pos));
    const std::size_t semicolon = text.find(';', amp + 1);
    // The longest reference is "&#x10FFFF;" or "&#1114111;"; a semicolon further on ends
    // something else.
    const std::optional<char32_t> character =
        semicolon != std::string_view::npos && semicolon - amp <= 11
            ? ReferencedCharacter(text.substr(amp + 1, semicolon - amp - 1))
            : std::nullopt;
    if (character) {
      AppendUtf8(*character, plain);
      // Resuming past the semicolon means decoded text is never scanned again: "&amp;amp;" becomes
      // "&amp;", not "&".
      pos = semicolon + 1;
    } else {
      // An unresolved "&" is copied alone and the scan resumes right after it, so a valid
      // reference later in the same text is still decoded.
      plain += '&';
      pos = amp + 1;
    }
  }
  plain.append(text.substr(pos));
  return plain;
}

}  // namespace dazizud
