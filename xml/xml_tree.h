// A read-only XML tree of our own, plain data: what the XML readers build through
// xml_tree_builder.h (libxml2 on Linux, XmlLite on Windows) and what the invoice reader and
// the answer judges walk.
//
// The counting rules the sender relies on: text made of white space only is dropped, so an
// indented document and the same document on one line have the same child positions;
// elements, other text, CDATA sections, comments and processing instructions are kept and
// counted; adjacent text is one node, while each CDATA section stays a node of its own;
// attributes and namespace declarations are not children.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dazizud {

enum class XmlNodeKind { kElement, kText, kCData, kComment, kProcessingInstruction };

struct XmlNode {
  XmlNodeKind kind = XmlNodeKind::kElement;
  // Elements: the name as written, "prefix:local" or "local"; processing instructions: the
  // target; empty for the other kinds.
  std::string qualified_name;
  // Elements: the name without its prefix; processing instructions: the target.
  std::string local_name;
  // Elements: the namespace the name is in, empty for none.
  std::string namespace_uri;
  // Text, CDATA, comment and processing-instruction data, UTF-8, untrimmed; empty for
  // elements.
  std::string value;
  // Elements: the kept child nodes in document order.
  std::vector<XmlNode> children;

  bool IsElement() const { return kind == XmlNodeKind::kElement; }
};

struct XmlDocument {
  XmlNode root;  // the document element
};

// Elements nested deeper than this fail the load, so that nothing walks or recurses without
// bound over a hostile document.
inline constexpr int kMaxXmlDepth = 256;

// The child node at index (from 0). Raises ListIndexError "List index out of bounds (N)"
// when node has no such child.
const XmlNode& ChildAt(const XmlNode& node, std::size_t index);

// The text of a node. An element without children gives ""; an element whose only child is
// a text node or a CDATA section gives that child's content; any other element raises
// XmlError "Element "<qualified name>" does not contain a single text node". A text, CDATA,
// comment or processing-instruction node gives its own value. Nothing is trimmed.
std::string NodeText(const XmlNode& node);

// The first child element whose qualified name or local name equals name exactly
// (case-sensitive, namespaces ignored); nullptr when there is none.
const XmlNode* FirstChildNamed(const XmlNode& parent, std::string_view name);

}  // namespace dazizud
