/*
 * Table tests for the escaping functions; each case runs under SCOPED_TRACE with its input, so a
 * failing row names itself. They pin the edges the functions keep: exactly five characters
 * escaped, and references decoded once. Malformed or forbidden references are left as written, and
 * invalid UTF-8 bytes are not reported as non-XML characters.
 */
#include "text/xml_escape.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dazizud {
namespace {

// The "&amp;" row shows that XmlEscape does not recognise existing entities; it escapes the
// ampersand again.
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

TEST(XmlUnescape, ReplacesThePredefinedEntitiesAndCharacterReferencesOnly) {
  const struct {
    const char* text;
    const char* plain;
  } cases[] = {
      {"", ""},
      {"ABC-123", "ABC-123"},
      {"A&amp;B", "A&B"},
      {"&lt;&gt;&quot;&apos;&amp;", "<>\"'&"},
      {"&amp;amp;", "&amp;"},  // once, not twice
      {"&#65;&#x42;&#x0043;", "ABC"},
      {"&#351;&#x131;", "şı"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&#9;&#10;&#13;", "\t\n\r"},
      // Left as written: unknown entities, malformed references, characters XML cannot hold.
      {"&nbsp;", "&nbsp;"},
      {"A & B", "A & B"},
      {"&amp", "&amp"},
      {"&#;&#x;&#xZZ;&#12a;", "&#;&#x;&#xZZ;&#12a;"},
      {"&#1;&#x1F;&#xFFFE;&#xD800;&#x110000;&#0;", "&#1;&#x1F;&#xFFFE;&#xD800;&#x110000;&#0;"},
      {"&#X41;", "&#X41;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(XmlUnescape(c.text), c.plain);
  }
}

// Unescaping first keeps escaping from doubling: "A&amp;B" unescapes to "A&B", escapes back to
// "A&amp;B", and never becomes "&amp;amp;".
TEST(XmlUnescape, EscapedAgainGivesTheTextTheIntegratorWrote) {
  for (const char* text : {"A&amp;B", "&lt;id&gt;", "x&#38;y", "plain"}) {
    SCOPED_TRACE(text);
    const std::string again = XmlEscape(XmlUnescape(text));
    EXPECT_EQ(XmlUnescape(again), XmlUnescape(text));
    EXPECT_EQ(again.find("&amp;amp;"), std::string::npos) << again;
  }
}

// DEL, which lies inside U+0020..U+D7FF, and a lone invalid byte are not findings. NUL and the
// control bytes other than tab, line feed and carriage return are found.
TEST(FirstNonXmlCharacter, FindsWhatXmlCannotCarry) {
  const struct {
    std::string text;
    std::optional<char32_t> found;
  } cases[] = {
      {"", std::nullopt},
      {"demo-pass & <x>", std::nullopt},
      {"tab\tlf\ncr\r", std::nullopt},
      {"ŞİĞ\xF0\x9F\x98\x80", std::nullopt},
      {std::string("a\0b", 3), U'\0'},
      {"a\x01", U'\x01'},
      {"\x08", U'\x08'},
      {"\x0B", U'\x0B'},
      {"\x0C", U'\x0C'},
      {"\x1F", U'\x1F'},
      {"ok\x1B[31m", U'\x1B'},
      {"\xEF\xBF\xBE", U'\xFFFE'},
      {"\xEF\xBF\xBF", U'\xFFFF'},
      {"\x7F", std::nullopt},      // DEL is a character XML 1.0 holds
      {"\xEF\xBF\xBD", std::nullopt},  // U+FFFD itself
      {"\xFF", std::nullopt},      // an invalid byte is judged elsewhere
  };
  for (const auto& c : cases) {
    // PrintToString shows embedded NUL and non-ASCII bytes in escaped form, so the trace stays
    // readable.
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(FirstNonXmlCharacter(c.text), c.found);
  }
}

}  // namespace
}  // namespace dazizud
