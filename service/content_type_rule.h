// What both HTTP transports (libcurl, WinHTTP) make of the answer's Content-Type: a web page
// or a plain text from something between us and the integrator is not its SOAP answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dazizud {

// ASCII letters compared without case (header values and URL schemes are ASCII).
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Whether an answer of this Content-Type is refused: exactly text/plain or text/html (any
// case, no parameters). No Content-Type at all is taken.
inline bool RefusesContentType(const std::optional<std::string>& content_type) {
  return content_type &&
         (EqualsIgnoringAsciiCase(*content_type, "text/plain") || EqualsIgnoringAsciiCase(*content_type, "text/html"));
}

}  // namespace dazizud
