#include "text/xml_escape.h"

#include <gtest/gtest.h>

namespace dazizud {
namespace {

TEST(XmlEscapeTest, EscapesTheFiveMarkupCharactersOnly) {
  const struct {
    const char* value;
    const char* escaped;
  } cases[] = {
      {"", ""},
      {"plain 123", "plain 123"},
      {"p&ss<w>rd", "p&amp;ss&lt;w&gt;rd"},
      {"\"quoted\" 'single'", "&quot;quoted&quot; &apos;single&apos;"},
      {"&amp;", "&amp;amp;"},
      {"şifre=ĞÜ\r\n", "şifre=ĞÜ\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(XmlEscape(c.value), c.escaped);
  }
}

}  // namespace
}  // namespace dazizud
