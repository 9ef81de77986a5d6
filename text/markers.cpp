/*
 * Cuts out the value between the first open marker and the next close marker. The search for the
 * close marker starts after the open one, so a close marker earlier in the text is ignored.
 */
#include "text/markers.h"

namespace dazizud {

MarkedText TextBetween(std::string_view text, std::string_view open_marker, std::string_view close_marker) {
  const std::size_t open = text.find(open_marker);
  // When the marker is missing the whole text is returned, so callers must check found before
  // using text as the value.
  if (open == std::string_view::npos) return {false, std::string(text)};
  const std::string_view rest = text.substr(open + open_marker.size());
  const std::size_t close = rest.find(close_marker);
  if (close == std::string_view::npos) return {true, std::string()};
  return {true, std::string(rest.substr(0, close))};
}

}  // namespace dazizud
