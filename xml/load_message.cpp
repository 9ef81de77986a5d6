/*
 * Builds a failed load's message and quotes the start of the offending line as valid UTF-8.
 */
#include "xml/load_message.h"

namespace dazizud {

std::string LoadMessage(const std::string& reason, long line, const std::string& line_text) {
  return reason + "\r\nLine: " + std::to_string(line) + "\r\n" + line_text;
}

std::string QuoteLine(std::string_view text) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t p = 0; p < text.size() && characters < kQuotedCharacters; ++characters) {
    const unsigned char lead = static_cast<unsigned char>(text[p]);
    if (lead == '\r' || lead == '\n' || lead == 0) break;
    // The lead byte sets the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4; anything else gives 0.
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    bool whole = length > 0 && text.size() - p >= length;
    for (std::size_t i = 1; whole && i < length; ++i) whole = (static_cast<unsigned char>(text[p + i]) & 0xC0) == 0x80;
    if (whole) {
      out.append(text.substr(p, length));
      p += length;
    } else {
      out += '?';
      ++p;
    }
  }
  return out;
}

}  // namespace dazizud
