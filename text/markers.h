// The cut of a value out of an answer text between two fixed markers.
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

struct MarkedText {
  bool found;        // the open marker occurs in the text
  std::string text;  // see TextBetween
};

// Finds the first open_marker (exact, case-sensitive). Not found: {false, the whole text}.
// Found: {true, the text after it up to the first close_marker after it}, or {true, ""} when
// no close_marker follows.
MarkedText TextBetween(std::string_view text, std::string_view open_marker, std::string_view close_marker);

}  // namespace dazizud
