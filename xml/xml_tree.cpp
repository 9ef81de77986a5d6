/*
 * Reads the plain tree: bounds-checked child access, the single-text rule of NodeText, and a
 * first-match search by element name.
 */
#include "xml/xml_tree.h"

#include "xml/xml_errors.h"

namespace dazizud {

const XmlNode& ChildAt(const XmlNode& node, std::size_t index) {
  if (index >= node.children.size()) {
    throw ListIndexError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return node.children[index];
}

std::string NodeText(const XmlNode& node) {
  if (!node.IsElement()) return node.value;
  if (node.children.empty()) return "";
  const XmlNode& only = node.children.front();
  // CDATA counts as text here; a lone comment, or any second child even when empty, fails.
  if (node.children.size() == 1 && (only.kind == XmlNodeKind::kText || only.kind == XmlNodeKind::kCData)) {
    return only.value;
  }
  throw XmlError("Element \"" + node.qualified_name + "\" does not contain a single text node");
}

const XmlNode* FirstChildNamed(const XmlNode& parent, std::string_view name) {
  for (const XmlNode& child : parent.children) {
    // Either name may match: "a:b" matches by qualified name and "b" by local name.
    if (child.IsElement() && (child.local_name == name || child.qualified_name == name)) return &child;
  }
  return nullptr;
}

}  // namespace dazizud
