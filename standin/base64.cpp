#include "standin/base64.h"

#include <array>
#include <cstdint>

namespace dazizud::standin {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& value : table) value = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

bool IsBlank(char c) { return c == '\r' || c == '\n' || c == '\t' || c == ' '; }

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                 static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += kAlphabet[v & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t group = 0;
  int count = 0;    // significant characters in the current group
  int padding = 0;  // '=' seen; only allowed to close the very last group
  for (char c : text) {
    if (IsBlank(c)) continue;
    if (padding > 0 && c != '=') return std::nullopt;  // data after the closing padding
    if (c == '=') {
      if (count < 2) return std::nullopt;
      ++padding;
      group <<= 6;
    } else {
      const int8_t value = kDecode[static_cast<unsigned char>(c)];
      if (value < 0) return std::nullopt;
      group = group << 6 | static_cast<uint32_t>(value);
    }
    if (++count == 4) {
      out += static_cast<char>(group >> 16 & 0xFF);
      if (padding < 2) out += static_cast<char>(group >> 8 & 0xFF);
      if (padding < 1) out += static_cast<char>(group & 0xFF);
      if (padding > 0) padding = 3;  // closed: nothing but blanks may follow
      count = 0;
      group = 0;
    }
  }
  if (count != 0) return std::nullopt;
  return out;
}

}  // namespace dazizud::standin
