#include "text/base64.h"

#include <gtest/gtest.h>

#include "tests/support/reference_base64.h"

namespace dazizud {
namespace {

using testing::RandomBytes;
using testing::ReferenceBase64;

TEST(Base64Test, EncodesKnownTexts) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xFF\xFE", "//4="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(EncodeBase64Lines(c.bytes), c.text);
  }
}

TEST(Base64Test, BreaksLinesAfterEvery76CharactersOverTheWholeText) {
  // 55..58 bytes sit on either side of the first full line; the block sizes of the file
  // reader (whole lines of 57 bytes, 16384 lines) are covered by the file test below.
  for (std::size_t size : {1u, 54u, 55u, 56u, 57u, 58u, 113u, 114u, 115u, 1000u}) {
    SCOPED_TRACE(size);
    const std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
    const std::string text = EncodeBase64Lines(bytes);
    EXPECT_EQ(text, ReferenceBase64(bytes));
    EXPECT_EQ(text.size(), Base64LinesSize(size));
  }
  const std::string line57 = EncodeBase64Lines(std::string(57, 'a'));
  EXPECT_EQ(line57.size(), 78u);
  EXPECT_EQ(line57.substr(76), "\r\n");
  const std::string line58 = EncodeBase64Lines(std::string(58, 'a'));
  EXPECT_EQ(line58.substr(76), "\r\nYQ==");
}

TEST(Base64Test, LenientDecoderSkipsForeignCharactersAndHonoursPadding) {
  const struct {
    const char* text;
    std::string bytes;
  } cases[] = {
      {"", ""},
      {"QUJD", "ABC"},
      {"QUJD\r\nREVG", "ABCDEF"},
      {" Q U\tJ D ", "ABC"},
      {"QQ==", "A"},
      {"QUI=", "AB"},
      {"QQ==QUJD", "AABC"},          // decoding goes on after a padded group
      {"QUJDRE", "ABC"},             // an incomplete last group is ignored
      {"QUJ", ""},
      {"!!!-_.", ""},
      {"<b>QUJD</b>", "m\x05\t"},  // the markup's letters count: "bQUJ", then "D/b" left over
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DecodeBase64Lenient(c.text), c.bytes);
    // The same text arriving in two pieces, cut anywhere.
    const std::string_view text = c.text;
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      std::string bytes;
      Base64LenientDecoder decoder;
      decoder.Decode(text.substr(0, cut), bytes);
      decoder.Decode(text.substr(cut), bytes);
      EXPECT_EQ(bytes, c.bytes) << "cut at " << cut;
    }
  }
}

TEST(Base64Test, DecodingReversesEncoding) {
  for (std::size_t size : {0u, 1u, 2u, 3u, 57u, 58u, 4096u}) {
    SCOPED_TRACE(size);
    const std::string bytes = RandomBytes(size, 99);
    EXPECT_EQ(DecodeBase64Lenient(EncodeBase64Lines(bytes)), bytes);
  }
}

}  // namespace
}  // namespace dazizud
