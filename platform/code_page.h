// The system's 8-bit code page: the encoding of the settings files the point-of-sale system
// writes without a byte-order mark, of pdfdosyasi.txt, and of the texts that pass through it
// on their way to the error box and the lookup's parser. Windows-1254 (Turkish, our own
// codec) on Linux; the active code page (GetACP) on Windows.
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

// The bytes as UTF-8 text; every byte maps to one character.
std::string DecodeSystemCodePage(std::string_view bytes);

// The UTF-8 text as code-page bytes; a character the code page cannot hold, and every
// invalid UTF-8 byte, becomes "?".
std::string EncodeSystemCodePage(std::string_view utf8);

// What survives of a text after a round trip through the code page.
inline std::string ThroughSystemCodePage(std::string_view utf8) {
  return DecodeSystemCodePage(EncodeSystemCodePage(utf8));
}

}  // namespace dazizud
