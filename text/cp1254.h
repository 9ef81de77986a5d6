// Windows-1254 (Turkish), the 8-bit code page of the point-of-sale system's Windows: the
// settings files it writes without a byte-order mark are in it. On Linux it is the system's
// code page of platform/code_page.h.
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

// Every byte maps to one character. The seven bytes the code page leaves undefined (81, 8D,
// 8E, 8F, 90, 9D, 9E) map to the C1 control characters of the same value, as Windows does.
std::string Cp1254ToUtf8(std::string_view bytes);

// Each character of the UTF-8 text as its Windows-1254 byte; a character the code page
// cannot hold, and every invalid UTF-8 byte, becomes "?".
std::string Utf8ToCp1254(std::string_view utf8);

// The text after a round trip through the code page: what survives of it on a Turkish
// Windows system. Same as Cp1254ToUtf8(Utf8ToCp1254(utf8)).
std::string ThroughCp1254(std::string_view utf8);

}  // namespace dazizud
