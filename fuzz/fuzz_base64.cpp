// The lenient Base64 decoder over arbitrary text, and the encoder's round trip: whatever the
// encoder writes (line breaks included) the decoder gives back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::string decoded = dazizud::DecodeBase64Lenient(input);
  // Every four significant characters give at most three bytes.
  if (decoded.size() > size / 4 * 3) std::abort();

  const std::string encoded = dazizud::EncodeBase64Lines(input);
  if (encoded.size() != dazizud::Base64LinesSize(size)) std::abort();
  if (dazizud::DecodeBase64Lenient(encoded) != input) std::abort();
  return 0;
}
