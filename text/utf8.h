// Strict UTF-8: the form every text takes inside the sender, and the decoding of the
// integrator's answers and of our own deployment file.
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

// True when bytes are well-formed UTF-8: no overlong forms, no surrogates (U+D800..U+DFFF),
// nothing above U+10FFFF, no truncated or stray continuation bytes. The empty text is valid.
bool IsValidUtf8(std::string_view bytes);

// The bytes as text when they are valid UTF-8, a leading byte-order mark kept as U+FEFF;
// the empty text when any sequence in them is invalid. Never raises.
std::string DecodeUtf8Strict(std::string_view bytes);

// DecodeUtf8Strict without a copy: the bytes themselves become the text (or are dropped), so
// an answer of hundreds of megabytes is never held twice.
std::string TakeUtf8Strict(std::string&& bytes);

// True when every byte is below 0x80: the text reads the same in every 8-bit code page.
bool IsAscii(std::string_view bytes);

// Judges UTF-8 that arrives in pieces as IsValidUtf8 judges the pieces joined.
class Utf8StreamCheck {
 public:
  // Checks the next piece and returns the whole characters it completes, valid until the
  // next call: a character cut by the piece's end is kept back and given with the next piece.
  // Returns nothing once any sequence was invalid.
  std::string_view Feed(std::string_view piece);
  // Everything so far was valid and ended on a whole character.
  bool EndsValid() const { return valid_ && kept_.empty(); }
  bool valid() const { return valid_; }

 private:
  std::string kept_;    // the start of a character cut by the last piece's end
  std::string joined_;  // kept_ and the piece after it
  bool valid_ = true;
};

// Appends the UTF-8 form of a code point (at most U+10FFFF; the caller keeps surrogates out).
void AppendUtf8(char32_t code_point, std::string& out);

// Reads the code point that starts at bytes[pos] and advances pos past it. An invalid
// sequence yields U+FFFD and advances by one byte, so every input is walked to its end.
char32_t NextCodePoint(std::string_view bytes, std::size_t& pos);

}  // namespace dazizud
