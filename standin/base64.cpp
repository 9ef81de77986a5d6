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
  // Written straight into a buffer of the largest possible size, trimmed at the end: a
  // 27 MB request content decodes in one pass without growing a string.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  char* write = out.data();
  uint32_t group = 0;
  int count = 0;    // significant characters in the current group
  int padding = 0;  // '=' seen; only allowed to close the very last group
  for (char c : text) {
    const int8_t value = kDecode[static_cast<unsigned char>(c)];
    if (value >= 0 && padding == 0) {
      group = group << 6 | static_cast<uint32_t>(value);
      if (++count == 4) {
        *write++ = static_cast<char>(group >> 16 & 0xFF);
        *write++ = static_cast<char>(group >> 8 & 0xFF);
        *write++ = static_cast<char>(group & 0xFF);
        count = 0;
        group = 0;
      }
      continue;
    }
    if (IsBlank(c)) continue;
    if (c != '=' || count < 2 || padding == 3) return std::nullopt;  // foreign, misplaced or after the end
    ++padding;
    group <<= 6;
    if (++count == 4) {
      *write++ = static_cast<char>(group >> 16 & 0xFF);
      if (padding < 2) *write++ = static_cast<char>(group >> 8 & 0xFF);
      padding = 3;  // closed: nothing but blanks may follow
      count = 0;
      group = 0;
    }
  }
  if (count != 0) return std::nullopt;
  out.resize(static_cast<size_t>(write - out.data()));
  return out;
}

}  // namespace dazizud::standin
