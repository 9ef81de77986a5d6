#include "text/base64.h"

#include <array>
#include <cstring>

namespace dazizud {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineChars = 76;
constexpr std::size_t kLineBytes = kBase64LineBytes;
constexpr std::size_t kGroupsPerLine = kLineBytes / 3;

// Two output characters per 12 input bits: half the lookups of a 6-bit table, which is
// what keeps the encoder well above 1 GB/s.
using PairTable = std::array<std::array<char, 2>, 4096>;

constexpr PairTable MakePairTable() {
  PairTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
  return table;
}

constexpr PairTable kPairs = MakePairTable();

void EncodeGroups(const unsigned char* in, std::size_t groups, char* out) {
  for (std::size_t g = 0; g < groups; ++g, in += 3, out += 4) {
    const std::uint32_t bits = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
    std::memcpy(out, kPairs[bits >> 12].data(), 2);
    std::memcpy(out + 2, kPairs[bits & 0xFFF].data(), 2);
  }
}

// Encodes count bytes that start a line; writes exactly Base64LinesSize(count) characters.
void EncodeFromLineStart(const unsigned char* in, std::size_t count, char* out) {
  for (; count >= kLineBytes; count -= kLineBytes, in += kLineBytes) {
    EncodeGroups(in, kGroupsPerLine, out);
    out += kLineChars;
    *out++ = '\r';
    *out++ = '\n';
  }
  const std::size_t groups = count / 3;
  EncodeGroups(in, groups, out);
  in += groups * 3;
  out += groups * 4;
  const std::size_t rest = count - groups * 3;
  if (rest > 0) {
    const std::uint32_t bits = (std::uint32_t{in[0]} << 16) | (rest == 2 ? std::uint32_t{in[1]} << 8 : 0);
    *out++ = kAlphabet[bits >> 18];
    *out++ = kAlphabet[(bits >> 12) & 63];
    *out++ = rest == 2 ? kAlphabet[(bits >> 6) & 63] : '=';
    *out++ = '=';
  }
  // 55 or 56 bytes fill a last line of exactly 76 characters, which ends with a break too.
  if (count > 0 && (groups + (rest > 0 ? 1 : 0)) == kGroupsPerLine) {
    *out++ = '\r';
    *out = '\n';
  }
}

constexpr std::int8_t kSkip = -1;
constexpr std::int8_t kPad = 64;

constexpr std::array<std::int8_t, 256> MakeValueTable() {
  std::array<std::int8_t, 256> values{};
  values.fill(kSkip);
  for (std::size_t i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  values['='] = kPad;
  return values;
}

constexpr std::array<std::int8_t, 256> kValues = MakeValueTable();

}  // namespace

std::uint64_t Base64LinesSize(std::uint64_t byte_count) {
  const std::uint64_t chars = (byte_count + 2) / 3 * 4;
  return chars + chars / kLineChars * 2;
}

std::string EncodeBase64Lines(std::string_view bytes) {
  std::string text(Base64LinesSize(bytes.size()), '\0');
  EncodeFromLineStart(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text.data());
  return text;
}

void AppendBase64Lines(const unsigned char* bytes, std::size_t count, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + Base64LinesSize(count));
  EncodeFromLineStart(bytes, count, out.data() + start);
}

void Base64LenientDecoder::Decode(std::string_view text, std::string& out) {
  // At most three bytes per four characters; written through a pointer and cut to size once.
  const std::size_t start = out.size();
  out.resize(start + (filled_ + text.size()) / 4 * 3);
  char* next = out.data() + start;
  const auto value_at = [&text](std::size_t at) { return kValues[static_cast<unsigned char>(text[at])]; };
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Between groups, four letters or digits in a row (nearly all of a PDF's text) decode at
    // once; anything else goes through the group below.
    if (filled_ == 0) {
      while (text.size() - at >= 4) {
        const std::int8_t a = value_at(at), b = value_at(at + 1), c = value_at(at + 2), d = value_at(at + 3);
        if ((a | b | c | d) < 0 || a == kPad || b == kPad || c == kPad || d == kPad) break;
        const std::uint32_t bits = static_cast<std::uint32_t>(a) << 18 | static_cast<std::uint32_t>(b) << 12 |
                                   static_cast<std::uint32_t>(c) << 6 | static_cast<std::uint32_t>(d);
        *next++ = static_cast<char>(bits >> 16);
        *next++ = static_cast<char>((bits >> 8) & 0xFF);
        *next++ = static_cast<char>(bits & 0xFF);
        at += 4;
      }
      if (at == text.size()) break;
    }
    const std::int8_t value = value_at(at);
    if (value == kSkip) continue;
    group_[filled_++] = value;
    if (filled_ < 4) continue;
    filled_ = 0;
    std::uint32_t bits = 0;
    for (std::int8_t v : group_) bits = (bits << 6) | static_cast<std::uint32_t>(v == kPad ? 0 : v);
    *next++ = static_cast<char>(bits >> 16);
    if (group_[2] == kPad) continue;
    *next++ = static_cast<char>((bits >> 8) & 0xFF);
    if (group_[3] == kPad) continue;
    *next++ = static_cast<char>(bits & 0xFF);
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
}

std::string DecodeBase64Lenient(std::string_view text) {
  std::string bytes;
  Base64LenientDecoder().Decode(text, bytes);
  return bytes;
}

}  // namespace dazizud
