/*
 * Puts invoice UUIDs and numbers into one form for comparison. Both are trimmed of XML white space
 * at their ends, and UUIDs are also compared in lower case. HasUuidShape checks the fixed
 * 36-character layout one position at a time.
 */
#include "text/invoice_identity.h"

#include "text/ascii_case.h"

namespace dazizud {

namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::string TrimXmlSpace(std::string_view text) {
  while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

bool HasXmlSpace(std::string_view text) {
  for (const char c : text) {
    if (IsXmlSpace(c)) return true;
  }
  return false;
}

bool HasUuidShape(std::string_view text) {
  // 36 is 32 hex digits plus four dashes at 8, 13, 18 and 23, so braces or white space around a
  // UUID fail here.
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !IsHexDigit(text[i])) return false;
  }
  return true;
}

// Only the ends are trimmed, so a space inside a UUID still tells two texts apart, and two blank
// texts count as the same.
bool SameUuid(std::string_view a, std::string_view b) {
  return AsciiLower(TrimXmlSpace(a)) == AsciiLower(TrimXmlSpace(b));
}

bool SameInvoiceNumber(std::string_view a, std::string_view b) { return TrimXmlSpace(a) == TrimXmlSpace(b); }

}  // namespace dazizud
