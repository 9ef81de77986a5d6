// The counting rules as the builder applies them to the events a reader delivers, in the
// pieces a reader may cut them into (libxml2 hands text over a buffer or a reference at a
// time). What the readers deliver for real documents is tested in xml_reader_test.cpp and the
// corpus.
#include "xml/xml_tree_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dazizud {
namespace {

// One event a line: "<name" opens an element, "/" closes one, "t:..." a piece of text,
// "c:..." a CDATA section, "!:..." a comment, "?target:data" an instruction.
void Feed(XmlTreeBuilder& tree, const std::vector<std::string>& events) {
  for (const std::string& event : events) {
    const std::string rest = event.substr(event.find_first_of(":<?/") + 1);
    if (event[0] == '<') {
      ASSERT_FALSE(tree.StartElement(rest, rest, "").has_value()) << event;
    } else if (event == "/") {
      tree.EndElement();
    } else if (event.starts_with("t:")) {
      tree.AddText(rest);
    } else if (event.starts_with("c:")) {
      tree.AddCData(rest);
    } else if (event.starts_with("!:")) {
      tree.AddComment(rest);
    } else {
      const std::size_t colon = event.find(':');
      tree.AddProcessingInstruction(event.substr(1, colon - 1), event.substr(colon + 1));
    }
  }
}

std::string Dump(const XmlNode& node) {
  std::string out;
  switch (node.kind) {
    case XmlNodeKind::kElement:
      out = node.qualified_name + "(";
      for (const XmlNode& child : node.children) out += Dump(child) + ",";
      return out + ")";
    case XmlNodeKind::kText: return "t[" + node.value + "]";
    case XmlNodeKind::kCData: return "c[" + node.value + "]";
    case XmlNodeKind::kComment: return "![" + node.value + "]";
    case XmlNodeKind::kProcessingInstruction: return "?" + node.local_name + "[" + node.value + "]";
  }
  return "?";
}

TEST(XmlTreeBuilderTest, KeepsTheNodesTheCountingRulesCount) {
  struct Case {
    std::vector<std::string> events;
    const char* tree;
  } cases[] = {
      // Pieces of text in a row are one node, kept when any piece holds more than white space.
      {{"<r", "t:  ", "t:a", "t: ", "t:&", "/"}, "r(t[  a &],)"},
      {{"<r", "t: \t", "t:\r\n", "<a", "/", "t:   ", "/"}, "r(a(),)"},
      {{"<r", "t: x ", "<a", "t:\n", "/", "t:y", "/"}, "r(t[ x ],a(),t[y],)"},
      // Any other node ends a text; each CDATA section is a node of its own, empty or not.
      {{"<r", "t:a", "!:c", "t:b", "c:", "c:d", "?p:", "t: ", "/"}, "r(t[a],![c],t[b],c[],c[d],?p[],)"},
      // Nodes around the document element are passed over.
      {{"!:before", "?p:x", "t:\n", "<r", "<a", "/", "/", "!:after", "t: "}, "r(a(),)"},
  };
  for (const Case& c : cases) {
    std::string script;
    for (const std::string& event : c.events) script += event + " | ";
    SCOPED_TRACE(script);
    XmlTreeBuilder tree;
    Feed(tree, c.events);
    ASSERT_TRUE(tree.has_root());
    ASSERT_EQ(tree.depth(), 0u);
    EXPECT_EQ(Dump(tree.TakeDocument().root), c.tree);
  }
}

TEST(XmlTreeBuilderTest, RefusesTooDeepNestingAndASecondDocumentElement) {
  XmlTreeBuilder tree;
  for (int level = 1; level <= kMaxXmlDepth; ++level) {
    ASSERT_FALSE(tree.StartElement("a", "a", "").has_value()) << level;
  }
  const auto too_deep = tree.StartElement("a", "a", "");
  ASSERT_TRUE(too_deep.has_value());
  EXPECT_EQ(too_deep->kind, XmlFailureKind::kTooDeep);
  EXPECT_EQ(too_deep->reason, "Elements are nested deeper than 256 levels");
  EXPECT_EQ(tree.depth(), static_cast<std::size_t>(kMaxXmlDepth));

  for (int level = 1; level <= kMaxXmlDepth; ++level) tree.EndElement();
  const auto second = tree.StartElement("b", "b", "");
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->kind, XmlFailureKind::kMalformed);
  EXPECT_EQ(second->reason, "Only one root element is allowed");
  EXPECT_EQ(tree.TakeDocument().root.children.size(), 1u);
}

}  // namespace
}  // namespace dazizud
