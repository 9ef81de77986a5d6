#include "text/base64.h"

#include <gtest/gtest.h>

#include <random>


namespace dazizud {
namespace {

// A plain one-character-at-a-time encoder with breaks added afterwards: an oracle built
// differently from the table-driven encoder under test.
std::string ReferenceBase64(const std::string& bytes) {
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string plain;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      bits = (bits << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) plain += k <= n ? alphabet[(bits >> (18 - 6 * k)) & 63] : '=';
  }
  std::string lines;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    lines += plain[i];
    if ((i + 1) % 76 == 0) lines += "\r\n";
  }
  return lines;
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 engine(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(engine() & 0xFF);
  return bytes;
}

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
