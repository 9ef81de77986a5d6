// TextBetween over arbitrary text and markers. The input is split at its first two NUL bytes
// into text, open marker and close marker; the cut must agree with a plain search.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/markers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t first = input.find('\0');
  if (first == std::string_view::npos) return 0;
  const std::size_t second = input.find('\0', first + 1);
  if (second == std::string_view::npos) return 0;
  const std::string_view text = input.substr(0, first);
  const std::string_view open = input.substr(first + 1, second - first - 1);
  const std::string_view close = input.substr(second + 1);

  const dazizud::MarkedText cut = dazizud::TextBetween(text, open, close);
  const std::size_t at = text.find(open);
  if (cut.found != (at != std::string_view::npos)) std::abort();
  if (!cut.found) {
    if (cut.text != text) std::abort();
    return 0;
  }
  const std::string_view rest = text.substr(at + open.size());
  const std::size_t end = rest.find(close);
  if (cut.text != (end == std::string_view::npos ? std::string_view() : rest.substr(0, end))) std::abort();
  return 0;
}
