// The Base64 text form in which the invoice document travels and the PDF comes back:
// the standard alphabet with "=" padding, CR LF after every 76 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dazizud {

// The length of the encoded form of byte_count bytes, line breaks included.
std::uint64_t Base64LinesSize(std::uint64_t byte_count);

// The encoded form of the bytes: three bytes to four characters, a final group of one byte
// ending in "==" and of two bytes in "="; CR LF right after every 76th character counted over
// the whole text, so a text whose length is a multiple of 76 ends with CR LF. Empty in, empty out.
std::string EncodeBase64Lines(std::string_view bytes);

// The number of bytes that fill one line of the encoded form. A long input may be encoded
// in blocks of a multiple of this size: each block then starts on a line boundary and the
// line count runs on over the whole input without carrying state.
inline constexpr std::size_t kBase64LineBytes = 57;

// Appends the encoded form of count bytes that start a line to out (Base64LinesSize(count)
// characters).
void AppendBase64Lines(const unsigned char* bytes, std::size_t count, std::string& out);

// The lenient decoder below over a text that arrives in pieces: the same bytes as
// DecodeBase64Lenient of the pieces joined, a group cut by a piece's end completed by the next.
class Base64LenientDecoder {
 public:
  // Appends what text completes to out.
  void Decode(std::string_view text, std::string& out);

 private:
  std::int8_t group_[4] = {};
  std::size_t filled_ = 0;
};

// The lenient decoder of the PDF answer. Every character other than a letter, a digit, "+",
// "/" or "=" is skipped wherever it stands. Each group of four remaining characters gives
// three bytes, or one when its third character is "=", or two when only its fourth is; "="
// elsewhere counts as zero bits, and decoding goes on with the next group. A final
// incomplete group is ignored. Never raises.
std::string DecodeBase64Lenient(std::string_view text);

}  // namespace dazizud
