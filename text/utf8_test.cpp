/*
 * Tests strict validation right at the range limits SequenceLength enforces, and that
 * NextCodePoint and AppendUtf8 walk and rebuild text of one- to four-byte characters.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

namespace dazizud {
namespace {

TEST(Utf8Test, StrictDecodingKeepsValidTextAndEmptiesInvalidText) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ASCII text that is longer than eight bytes", true},
      {"Gönderim başarılı", true},
      {"\xEF\xBB\xBF<a/>", true},           // a byte-order mark stays
      {std::string("a\0b", 3), true},
      {"\xF4\x8F\xBF\xBF", true},           // U+10FFFF
      {"\xED\x9F\xBF", true},               // U+D7FF
      {"\xEE\x80\x80", true},               // U+E000
      {"\xC3", false},                      // truncated two-byte
      {"abcdefgh\xE2\x82", false},          // truncated three-byte after an ASCII run
      {"\xC0\xAF", false},                  // overlong "/"
      {"\xE0\x80\xAF", false},              // overlong
      {"\xF0\x80\x80\xAF", false},          // overlong
      {"\xED\xA0\x80", false},              // surrogate U+D800
      {"\xF4\x90\x80\x80", false},          // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\x80", false},                      // stray continuation
      {"ok \xFE", false},
      {"\xE2\x28\xA1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
    // Invalid input gives the empty text, never a partly decoded one. The case "abcdefgh\xE2\x82"
    // also checks that the eight-byte ASCII skip hands a truncated sequence on to be rejected.
    EXPECT_EQ(DecodeUtf8Strict(c.bytes), c.valid ? c.bytes : "");
  }
}

TEST(Utf8Test, CodePointsWalkEveryInputToItsEnd) {
  // The literal is split after \xFF so that "b" is not read as another hex digit of the escape.
  const std::string text = "aĞ€\U0001F600\xFF" "b";
  std::u32string points;
  for (std::size_t pos = 0; pos < text.size();) points += NextCodePoint(text, pos);
  // The invalid byte FF becomes a single U+FFFD, and the "b" after it is still read.
  EXPECT_EQ(points, U"aĞ€\U0001F600\uFFFDb");
  std::string back;
  // The same characters rebuilt with AppendUtf8 must give back the bytes NextCodePoint read.
  for (char32_t point : std::u32string_view(U"aĞ€\U0001F600")) AppendUtf8(point, back);
  EXPECT_EQ(back, "aĞ€\U0001F600");
}

}  // namespace
}  // namespace dazizud
