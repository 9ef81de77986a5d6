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

// The failure text for an answer whose Content-Type is exactly text/plain or text/html (any
// case, no parameters); nothing for any other value or none at all.
inline std::optional<std::string> RefusedContentType(const std::optional<std::string>& content_type) {
  if (!content_type || (!EqualsIgnoringAsciiCase(*content_type, "text/plain") &&
                        !EqualsIgnoringAsciiCase(*content_type, "text/html"))) {
    return std::nullopt;
  }
  return "Received content of invalid Content-Type setting: " + *content_type + " - SOAP expects \"text/xml\"";
}

}  // namespace dazizud
