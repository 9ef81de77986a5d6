/*
 * Tests the Windows-1254 conversions. Single bytes must decode to the Turkish letters, the Windows
 * punctuation and, for the undefined bytes, the C1 controls of the same value. All 256 bytes must
 * survive decoding and encoding again, and characters the code page lacks, like invalid UTF-8,
 * must turn into "?".
 */
#include "text/cp1254.h"

#include <gtest/gtest.h>

namespace dazizud {
namespace {

TEST(Cp1254Test, DecodesTheTurkishAndWindowsSpecificBytes) {
  const struct {
    unsigned char byte;
    const char* utf8;
  } cases[] = {
      {0x41, "A"},      {0x80, "€"},      {0x8A, "Š"},      {0x9F, "Ÿ"},      {0xD0, "Ğ"},
      {0xDD, "İ"},      {0xDE, "Ş"},      {0xF0, "ğ"},      {0xFD, "ı"},      {0xFE, "ş"},
      {0xE7, "ç"},      {0xF6, "ö"},      {0xFC, "ü"},      {0xA0, "\u00A0"}, {0xFF, "ÿ"},
      {0x81, "\u0081"}, {0x8D, "\u008D"}, {0x8E, "\u008E"}, {0x8F, "\u008F"}, {0x90, "\u0090"},
      {0x9D, "\u009D"}, {0x9E, "\u009E"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(Cp1254ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
  }
  // The explicit length of 3 keeps the NUL in both strings, so the test shows that a NUL byte maps
  // to U+0000 and does not end the text.
  EXPECT_EQ(Cp1254ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp1254Test, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  // This only holds because no two bytes decode to the same character, which is what keeping the
  // undefined bytes as their own value ensures.
  EXPECT_EQ(Utf8ToCp1254(Cp1254ToUtf8(all)), all);
}

TEST(Cp1254Test, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  const struct {
    const char* utf8;
    const char* bytes;
  } cases[] = {
      {"Gönderim başarılı", "G\xF6nderim ba\xFE" "ar\xFDl\xFD"},
      {"ā", "?"},
      {"日本", "??"},
      {"Ω ✓", "? ?"},
      {"\U0001F600", "?"},
      {"\xC3", "?"},       // truncated sequence
      {"a\xFF" "b", "a?b"},  // invalid byte
      {"\uFFFD", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToCp1254(c.utf8), c.bytes);
  }
  // The curly quotes have bytes in the code page and come back unchanged, while the check mark has
  // none and returns as "?".
  EXPECT_EQ(ThroughCp1254("Hata: “Geçersiz” ✓ şğİ"), "Hata: “Geçersiz” ? şğİ");
}

}  // namespace
}  // namespace dazizud
