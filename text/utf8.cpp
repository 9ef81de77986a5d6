/*
 * Checks and walks UTF-8. SequenceLength validates the one sequence at a position, and
 * IsValidUtf8, NextCodePoint and the strict decoders build on it. IsAscii and IsValidUtf8 pack
 * eight bytes into a 64-bit word and test all their high bits at once. Utf8StreamCheck passes each
 * piece through IsValidUtf8 but holds back a character cut at the piece's end until the next piece
 * completes it. AppendUtf8 is the inverse of NextCodePoint.
 */
#include "text/utf8.h"

#include <cstdint>

namespace dazizud {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::uint8_t Byte(std::string_view bytes, std::size_t pos) { return static_cast<std::uint8_t>(bytes[pos]); }

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Length of the well-formed sequence at pos, or 0. The ranges of the second byte after
// E0, ED, F0 and F4 are what exclude overlongs, surrogates and values above U+10FFFF.
std::size_t SequenceLength(std::string_view bytes, std::size_t pos) {
  const std::uint8_t lead = Byte(bytes, pos);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // By default the second byte must be a continuation byte (80..BF). The lead-specific cases below
  // narrow this range.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  // C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The length is checked before any byte after the lead is read, so a sequence cut off at the end
  // of the text gives 0 instead of reading past it.
  if (bytes.size() - pos < length) return 0;
  const std::uint8_t second = Byte(bytes, pos + 1);
  // Example: in E0 80 AF the second byte 80 is below the bound A0, so the overlong form is
  // rejected.
  if (second < low || second > high) return 0;
  // Bytes after the second only need to be continuation bytes, because the second byte's narrower
  // range has already excluded the invalid values.
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(Byte(bytes, pos + i))) return 0;
  }
  return length;
}

// The length a sequence that starts with lead must have; 0 for a byte that starts none.
std::size_t LengthFromLead(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

bool IsAscii(std::string_view bytes) {
  std::size_t pos = 0;
  for (; bytes.size() - pos >= 8; pos += 8) {
    std::uint64_t block = 0;
    // Where each byte lands in the word does not matter, since the mask only asks whether any of
    // the eight has its high bit set.
    for (std::size_t i = 0; i < 8; ++i) block |= static_cast<std::uint64_t>(Byte(bytes, pos + i)) << (8 * i);
    if ((block & 0x8080808080808080ULL) != 0) return false;
  }
  for (; pos < bytes.size(); ++pos) {
    if (Byte(bytes, pos) >= 0x80) return false;
  }
  return true;
}

std::string_view Utf8StreamCheck::Feed(std::string_view piece) {
  if (!valid_) return {};
  std::string_view text = piece;
  if (!kept_.empty()) {
    // joined_ is a member, so the view returned below stays valid until the next call.
    joined_.assign(kept_).append(piece);
    kept_.clear();
    text = joined_;
  }
  // A character the piece's end cut: its lead stands among the last three bytes and asks for
  // more bytes than follow it.
  std::size_t cut = text.size();
  // Steps back over at most three continuation bytes to reach the last lead byte. For a piece
  // ending in E2 82, back 2 finds E2, which needs 3 bytes, so the cut falls before it and E2 82 is
  // kept. A lead whose length equals back is complete and causes no cut.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const std::uint8_t byte = Byte(text, text.size() - back);
    if (IsContinuation(byte)) continue;
    if (LengthFromLead(byte) > back) cut = text.size() - back;
    break;
  }
  // Bytes held back are judged only once the next piece joins them, which is why EndsValid also
  // asks that kept_ be empty.
  if (!IsValidUtf8(text.substr(0, cut))) {
    valid_ = false;
    return {};
  }
  kept_.assign(text.substr(cut));
  return text.substr(0, cut);
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // Runs of ASCII dominate every text we check; skip them eight bytes at a time.
    while (bytes.size() - pos >= 8) {
      std::uint64_t block = 0;
      for (std::size_t i = 0; i < 8; ++i) block |= static_cast<std::uint64_t>(Byte(bytes, pos + i)) << (8 * i);
      if ((block & 0x8080808080808080ULL) != 0) break;
      pos += 8;
    }
    // The inner loop may have consumed the text exactly to its end.
    if (pos >= bytes.size()) break;
    const std::size_t length = SequenceLength(bytes, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string DecodeUtf8Strict(std::string_view bytes) {
  if (!IsValidUtf8(bytes)) return std::string();
  return std::string(bytes);
}

std::string TakeUtf8Strict(std::string&& bytes) {
  if (!IsValidUtf8(bytes)) return std::string();
  // Moving out of the parameter hands over its buffer, so valid text is returned without a copy.
  return std::move(bytes);
}

void AppendUtf8(char32_t code_point, std::string& out) {
  const auto unit = [](char32_t value) { return static_cast<char>(static_cast<std::uint8_t>(value)); };
  if (code_point < 0x80) {
    out += unit(code_point);
  } else if (code_point < 0x800) {
    out += unit(0xC0 | (code_point >> 6));
    out += unit(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    // Example: U+20AC gives E2 82 AC, its top four bits in the lead and two groups of six bits in
    // continuation bytes.
    out += unit(0xE0 | (code_point >> 12));
    out += unit(0x80 | ((code_point >> 6) & 0x3F));
    out += unit(0x80 | (code_point & 0x3F));
  } else {
    out += unit(0xF0 | (code_point >> 18));
    out += unit(0x80 | ((code_point >> 12) & 0x3F));
    out += unit(0x80 | ((code_point >> 6) & 0x3F));
    out += unit(0x80 | (code_point & 0x3F));
  }
}

char32_t NextCodePoint(std::string_view bytes, std::size_t& pos) {
  const std::size_t length = SequenceLength(bytes, pos);
  // Advancing a single byte lets the rest of a broken sequence be read again: E2 28 A1 gives
  // U+FFFD, "(", U+FFFD.
  if (length == 0) {
    ++pos;
    return kReplacement;
  }
  const std::uint8_t lead = Byte(bytes, pos);
  // 0x7F >> length keeps the lead's payload bits, 1F for two bytes, 0F for three and 07 for four.
  // For example, C4 9E gives 04, then (04 << 6) | 1E = U+011E.
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (Byte(bytes, pos + i) & 0x3F);
  pos += length;
  return value;
}

}  // namespace dazizud
