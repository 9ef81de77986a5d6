#include "standin/base64.h"

#include <gtest/gtest.h>

namespace dazizud::standin {
namespace {

TEST(StandinBase64Test, RoundTripsEveryTailLength) {
  // Lengths 0 to 4 cover remainders 0, 1 and 2 both with and without a full group before them.
  for (const std::string& bytes : {std::string(), std::string("A"), std::string("AB"), std::string("ABC"),
                                   std::string("ABCD"), std::string("\0\xFF\x10", 3)}) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
  }
  EXPECT_EQ(Base64Encode("ABCDEF"), "QUJDREVG");
}

TEST(StandinBase64Test, DecodesLineBrokenTextAndRefusesForeignCharacters) {
  const struct {
    const char* text;
    std::optional<std::string> bytes;
  } cases[] = {
      {"QUJD\r\nREVG\r\n", "ABCDEF"},
      {" QQ== ", "A"},
      {"QUI=", "AB"},
      {"QUJ", std::nullopt},
      {"QU*D", std::nullopt},
      {"Q===", std::nullopt},
      {"QQ==QUJD", std::nullopt},
      {"QQ=A", std::nullopt},
  };
  // "Q===" fails at its first '=', because count is 1 (below 2); in "QQ==QUJD" padding has been
  // closed to 3, so the following 'Q' is refused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Base64Decode(c.text), c.bytes);
  }
}

}  // namespace
}  // namespace dazizud::standin
