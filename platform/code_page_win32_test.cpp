// The system's code page on Windows: 1254 on a Turkish system (the tests run so), converted
// by the system, and the same as our own Windows-1254 codec byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"
#include "text/cp1254.h"

namespace dazizud {
namespace {

TEST(CodePageWin32Test, TheTurkishSystemsCodePageIs1254) { EXPECT_EQ(GetACP(), 1254u); }

TEST(CodePageWin32Test, EveryByteDecodesAsOurCodecDecodesIt) {
  if (GetACP() != 1254) GTEST_SKIP() << "not a Turkish system";
  for (int byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(DecodeSystemCodePage(one), Cp1254ToUtf8(one));
  }
}

TEST(CodePageWin32Test, TurkishLettersSurviveTheRoundTripAndOthersBecomeAQuestionMark) {
  const struct {
    const char* utf8;
    std::string bytes;
  } cases[] = {
      {"\xC4\x9F\xC3\xBC\xC5\x9F\xC4\xB1\xC3\xB6\xC3\xA7 \xC4\x9E\xC3\x9C\xC5\x9E\xC4\xB0\xC3\x96\xC3\x87",
       "\xF0\xFC\xFE\xFD\xF6\xE7 \xD0\xDC\xDE\xDD\xD6\xC7"},  // ğüşıöç ĞÜŞİÖÇ
      {"\xE2\x82\xAC 5", "\x80 5"},                        // the euro sign
      {"\xC4\x81", "?"},                                   // ā: no look-alike "a"
      {"\xE2\x88\x9E", "?"},                               // ∞
      {"\xF0\x9F\x98\x80", "?"},                           // one character beyond the basic plane
      {"a\xC3" "b", "a?b"},                                // a cut sequence
      {"\xFF\xFE", "??"},                                  // bytes that are never UTF-8
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(EncodeSystemCodePage(c.utf8), c.bytes);
    EXPECT_EQ(EncodeSystemCodePage(c.utf8), Utf8ToCp1254(c.utf8));
  }
  const std::string turkish = cases[0].utf8;
  EXPECT_EQ(ThroughSystemCodePage(turkish), turkish);
}

}  // namespace
}  // namespace dazizud
