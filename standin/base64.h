// Base64 of the stand-in integrator, kept apart from the sender's own codec so that a fault
// in one is not hidden by the same fault in the other.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dazizud::standin {

// Standard alphabet with padding, one unbroken line (as the service writes its answers).
std::string Base64Encode(std::string_view bytes);

// Decodes standard Base64; white space (CR, LF, tab, space) anywhere is skipped, as it arrives
// in line-broken request content. Returns nothing for any other foreign character, misplaced
// padding or a length that is not a multiple of four.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace dazizud::standin
