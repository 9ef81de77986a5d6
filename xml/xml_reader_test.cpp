#include "xml/xml_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "xml/xml_errors.h"

namespace dazizud {
namespace {

std::vector<std::string> Kinds(const XmlNode& node) {
  std::vector<std::string> kinds;
  for (const XmlNode& child : node.children) {
    switch (child.kind) {
      case XmlNodeKind::kElement: kinds.push_back("element " + child.qualified_name); break;
      case XmlNodeKind::kText: kinds.push_back("text " + NodeText(child)); break;
      case XmlNodeKind::kCData: kinds.push_back("cdata " + NodeText(child)); break;
      case XmlNodeKind::kComment: kinds.push_back("comment " + NodeText(child)); break;
      case XmlNodeKind::kProcessingInstruction: kinds.push_back("pi " + NodeText(child)); break;
    }
  }
  return kinds;
}

// depth elements, each inside the one before.
std::string Nested(int depth) {
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<a>";
  for (int i = 0; i < depth; ++i) xml += "</a>";
  return xml;
}

std::string LoadFailure(std::string_view text) {
  try {
    LoadXmlText(text);
  } catch (const XmlError& e) {
    return e.what();
  }
  return "(loaded)";
}

TEST(XmlReaderTest, WhiteSpaceOnlyTextIsDroppedAndEveryOtherNodeCounts) {
  const std::string indented =
      "<?xml version=\"1.0\"?>\n<r xmlns:p=\"urn:p\">\n  <!-- c -->\n  <?pi data?>\n  <p:a>1</p:a>\n"
      "  <![CDATA[ x ]]>\n  tail &amp; more\n  <b>   </b>\n</r>\n";
  const std::vector<std::string> expected = {"comment  c ", "pi data", "element p:a", "cdata  x ",
                                             "text \n  tail & more\n  ", "element b"};
  XmlDocument document = LoadXmlText(indented);
  const XmlNode& root = document.root;
  EXPECT_EQ(Kinds(root), expected);
  EXPECT_EQ(NodeText(ChildAt(root, 5)), "");  // blanks alone inside an element are dropped too
}

TEST(XmlReaderTest, DocumentElementIsTheLastTopLevelElement) {
  XmlDocument document = LoadXmlText("<!-- before --><?pi x?><root><a/></root><!-- after --><?pi y?>");
  EXPECT_EQ(document.root.local_name, "root");
  EXPECT_EQ(Kinds(document.root), std::vector<std::string>{"element a"});
}

TEST(XmlReaderTest, NodeTextFollowsTheKindOfNode) {
  struct Case {
    const char* xml;
    const char* text;  // nullptr: XmlError expected
  } cases[] = {
      {"<r><e/></r>", ""},
      {"<r><e></e></r>", ""},
      {"<r><e> a \n</e></r>", " a \n"},
      {"<r><e><![CDATA[<raw>]]></e></r>", "<raw>"},
      {"<r><e>A&amp;B&#x11F;</e></r>", "A&B\xC4\x9F"},
      {"<r><e><![CDATA[]]></e></r>", ""},
      {"<r><e><x/></e></r>", nullptr},
      {"<r><e>a<!--c--></e></r>", nullptr},
      {"<r><e>a<![CDATA[b]]></e></r>", nullptr},
      {"<r><e><![CDATA[a]]><![CDATA[b]]></e></r>", nullptr},  // each section is a node of its own
      {"<r><e xml:id=\"1 2\">v</e></r>", "v"},  // nothing is validated, an xml:id neither
      {"<r><!--comment--></r>", "comment"},
      {"<r><?target some data?></r>", "some data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    XmlDocument document = LoadXmlText(c.xml);
    const XmlNode& node = ChildAt(document.root, 0);
    if (c.text != nullptr) {
      EXPECT_EQ(NodeText(node), c.text);
    } else {
      EXPECT_THROW(NodeText(node), XmlError);
    }
  }
}

TEST(XmlReaderTest, ErrorsNameTheElementAndTheIndex) {
  XmlDocument document = LoadXmlText("<r xmlns:cbc=\"urn:c\"><cbc:UUID><x/></cbc:UUID></r>");
  const XmlNode& root = document.root;
  try {
    NodeText(ChildAt(root, 0));
    FAIL() << "no error";
  } catch (const XmlError& e) {
    EXPECT_STREQ(e.what(), "Element \"cbc:UUID\" does not contain a single text node");
  }
  try {
    ChildAt(root, 6);
    FAIL() << "no error";
  } catch (const ListIndexError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (6)");
  }
}

TEST(XmlReaderTest, FirstChildNamedMatchesQualifiedOrLocalNameExactly) {
  XmlDocument document = LoadXmlText(
      "<s:Envelope xmlns:s=\"urn:s\"><!--Body--><s:Header/><body/><s:Body id=\"1\"/><Body id=\"2\"/></s:Envelope>");
  const XmlNode& root = document.root;
  const XmlNode* body = FirstChildNamed(root, "Body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->qualified_name, "s:Body");
  EXPECT_EQ(body->local_name, "Body");
  EXPECT_EQ(body->namespace_uri, "urn:s");
  EXPECT_EQ(FirstChildNamed(root, "s:Body"), body);
  EXPECT_EQ(FirstChildNamed(root, "BODY"), nullptr);
  EXPECT_EQ(FirstChildNamed(root, "x:Body"), nullptr);
}

TEST(XmlReaderTest, TextIgnoresItsEncodingDeclaration) {
  XmlDocument document = LoadXmlText(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?><r>\xC5\x9F\xE2\x80\x9C</r>");
  EXPECT_EQ(NodeText(ChildAt(document.root, 0)), "\xC5\x9F\xE2\x80\x9C");
}

TEST(XmlReaderTest, MalformedTextGivesReasonLineAndTheStartOfTheLine) {
  const std::string message = LoadFailure(
      "<r>\n  <a>1</a>\n  <b>0123456789012345678901234567890123456789XYZ</c>\n</r>");
  const std::size_t first = message.find("\r\n");
  ASSERT_NE(first, std::string::npos) << message;
  const std::size_t second = message.find("\r\n", first + 2);
  ASSERT_NE(second, std::string::npos) << message;
  EXPECT_GT(first, 0u);  // a reason from the parser
  EXPECT_EQ(message.substr(first + 2, second - first - 2), "Line: 3");
  EXPECT_EQ(message.substr(second + 2), "  <b>01234567890123456789012345678901234");
}

TEST(XmlReaderTest, RefusesWhatIsNotAPlainWellFormedDocument) {
  struct Case {
    const char* name;
    std::string xml;
    const char* reason_part;  // nullptr: any reason
  } cases[] = {
      {"empty", "", nullptr},
      {"two roots", "<a/><b/>", nullptr},
      {"undeclared prefix", "<cbc:UUID>1</cbc:UUID>", nullptr},
      {"undefined entity", "<r>&nbsp;</r>", nullptr},
      {"internal subset", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", "DOCTYPE"},
      {"external subset", "<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r/>", "DOCTYPE"},
      {"external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><r>&e;</r>", "DOCTYPE"},
      {"billion laughs",
       "<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
       "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
       "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
       "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">"
       "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">"
       "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">"
       "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">"
       "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">"
       "<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">]><lolz>&lol9;</lolz>",
       "DOCTYPE"},
      {"nested 100000 deep", Nested(100000), "nested"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = LoadFailure(c.xml);
    EXPECT_NE(message, "(loaded)");
    EXPECT_NE(message.find("\r\nLine: "), std::string::npos) << message;
    if (c.reason_part != nullptr) {
      EXPECT_NE(message.find(c.reason_part), std::string::npos) << message;
    }
  }
}

TEST(XmlReaderTest, NestingUpToTheLimitLoads) {
  EXPECT_NO_THROW(LoadXmlText(Nested(kMaxXmlDepth)));
}

// UTF-8 text as UTF-16 code units in the given byte order, with a byte-order mark.
std::string Utf16WithMark(std::string_view utf8, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  const auto put = [&out, big_endian](unsigned unit) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned code_point = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) code_point = (code_point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<std::size_t>(length);
    if (code_point < 0x10000) {
      put(code_point);
    } else {
      put(0xD800 + ((code_point - 0x10000) >> 10));
      put(0xDC00 + ((code_point - 0x10000) & 0x3FF));
    }
  }
  return out;
}

// Documents past every buffer of the readers (64 KiB and more), in each encoding they detect.
// The padding before the root shifts the lines by one character at a time, so that in one of
// the sizes a character of two UTF-16 units, or of four UTF-8 bytes, stands across each block
// boundary.
TEST(XmlReaderTest, LargeDocumentsLoadInEveryEncoding) {
  testing::TempDir dir;
  constexpr int kLines = 1100;
  std::string body;
  for (int i = 0; i < kLines; ++i) body += "  <line n=\"" + std::to_string(i % 10) + "\">\xC4\x9F\xF0\x9F\x98\x80 \xC5\x9Fi\xC5\x9F</line>\n";
  for (int padding = 0; padding < 40; ++padding) {
    const std::string rest = "<!--" + std::string(static_cast<std::size_t>(padding), 'x') + "-->\n<r>\n" + body + "</r>\n";
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + rest;
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + rest;
    const struct {
      const char* name;
      std::string bytes;
    } encodings[] = {
        {"UTF-8", utf8},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8},
        {"UTF-16LE", Utf16WithMark(text, false)},
        {"UTF-16BE", Utf16WithMark(text, true)},
    };
    for (const auto& encoding : encodings) {
      SCOPED_TRACE(std::string(encoding.name) + ", padding " + std::to_string(padding) + ", " +
                   std::to_string(encoding.bytes.size()) + " bytes");
      dir.Write("large.xml", encoding.bytes);
      const XmlDocument document = LoadXmlFile(dir.File("large.xml"));
      ASSERT_EQ(document.root.children.size(), static_cast<std::size_t>(kLines));
      for (const XmlNode& line : document.root.children) {
        ASSERT_EQ(NodeText(line), "\xC4\x9F\xF0\x9F\x98\x80 \xC5\x9Fi\xC5\x9F");
      }
    }
  }
}

TEST(XmlReaderTest, FileThatCannotBeReadFailsWithLineZero) {
  testing::TempDir dir;
  dir.MakeDir("folder.xml");
  for (const std::string& path : {dir.File("missing.xml"), dir.File("folder.xml")}) {
    SCOPED_TRACE(path);
    try {
      LoadXmlFile(path);
      FAIL() << "loaded";
    } catch (const XmlError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(path), std::string::npos) << message;
      EXPECT_NE(message.find("\r\nLine: 0\r\n"), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace dazizud
