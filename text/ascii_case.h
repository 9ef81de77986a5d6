// Letter case of ASCII-only words (URL schemes and hosts, settings such as "none"), where a
// locale's rules must not apply.
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

// The text with A-Z as a-z; every other byte, UTF-8 included, unchanged.
std::string AsciiLower(std::string_view text);

}  // namespace dazizud
