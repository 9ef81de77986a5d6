// The message of a failed XML load as both readers shape it: the reason, the line number and
// the start of the offending line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dazizud {

// "<reason>\r\nLine: <line>\r\n<line_text>"; line 0 and an empty text where no line applies.
std::string LoadMessage(const std::string& reason, long line, const std::string& line_text);

// How many characters of the offending line a message quotes.
inline constexpr std::size_t kQuotedCharacters = 40;

// Up to kQuotedCharacters characters of the text from its start to the first CR, LF or NUL. A
// byte that does not form a UTF-8 character becomes "?", so the quote stays valid UTF-8.
std::string QuoteLine(std::string_view from_line_start);

}  // namespace dazizud
