// An oracle for the Base64 encoders' tests, and the random bytes they encode.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace dazizud::testing {

// A plain one-character-at-a-time encoder with breaks (CR LF after every 76 characters)
// added afterwards: built differently from the table-driven encoder under test.
inline std::string ReferenceBase64(const std::string& bytes) {
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string plain;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      bits = (bits << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) plain += k <= n ? alphabet[(bits >> (18 - 6 * k)) & 63] : '=';
  }
  std::string lines;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    lines += plain[i];
    if ((i + 1) % 76 == 0) lines += "\r\n";
  }
  return lines;
}

// size bytes from a seeded generator, so a failure can be replayed.
inline std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 engine(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(engine() & 0xFF);
  return bytes;
}

}  // namespace dazizud::testing
