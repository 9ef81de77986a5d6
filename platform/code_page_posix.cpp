#include "platform/code_page.h"

#include "text/cp1254.h"

namespace dazizud {

// The point-of-sale system runs on Turkish Windows, whose 8-bit code page is Windows-1254.
std::string DecodeSystemCodePage(std::string_view bytes) { return Cp1254ToUtf8(bytes); }

std::string EncodeSystemCodePage(std::string_view utf8) { return Utf8ToCp1254(utf8); }

}  // namespace dazizud
