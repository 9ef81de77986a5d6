/*
 * Builds the tree with open_ as a stack of elements under construction. A closing element is moved
 * into its parent's children, or into root_ when the stack empties. Text is buffered in
 * pending_text_ and flushed as a node when any other event arrives. CDATA, comments and
 * instructions may arrive in pieces, appended to the last child until node_ends.
 */
#include "xml/xml_tree_builder.h"

#include <utility>

namespace dazizud {

void XmlTreeBuilder::OnStartElement(std::string_view qualified_name, std::string_view local_name,
                                    std::string_view namespace_uri) {
  // Flushing first places any pending text before this element in its parent's order.
  FlushText();
  XmlNode& element = open_.emplace_back();
  element.kind = XmlNodeKind::kElement;
  element.qualified_name = qualified_name;
  element.local_name = local_name;
  element.namespace_uri = namespace_uri;
}

void XmlTreeBuilder::OnEndElement() {
  FlushText();
  // Moved, not copied, since a closed element carries its whole subtree.
  XmlNode element = std::move(open_.back());
  open_.pop_back();
  if (open_.empty()) {
    root_ = std::move(element);
  } else {
    open_.back().children.push_back(std::move(element));
  }
}

void XmlTreeBuilder::OnText(std::string_view piece) { pending_text_.append(piece); }

void XmlTreeBuilder::OnCData(std::string_view piece, bool node_ends) {
  AddLeafPiece(XmlNodeKind::kCData, "", piece, node_ends);
}

void XmlTreeBuilder::OnComment(std::string_view piece, bool node_ends) {
  AddLeafPiece(XmlNodeKind::kComment, "", piece, node_ends);
}

void XmlTreeBuilder::OnProcessingInstruction(std::string_view target, std::string_view piece, bool node_ends) {
  AddLeafPiece(XmlNodeKind::kProcessingInstruction, target, piece, node_ends);
}

XmlDocument XmlTreeBuilder::TakeDocument() { return XmlDocument{std::move(root_)}; }

void XmlTreeBuilder::AddLeafPiece(XmlNodeKind kind, std::string_view name, std::string_view piece, bool node_ends) {
  if (!leaf_open_) {
    FlushText();
    XmlNode& leaf = open_.back().children.emplace_back();
    leaf.kind = kind;
    leaf.local_name = name;
    leaf.qualified_name = name;
  }
  // While leaf_open_ holds, the leaf being filled is the innermost element's last child.
  open_.back().children.back().value.append(piece);
  leaf_open_ = !node_ends;
}

// Only a text that holds more than white space is kept: an indented document and the same
// document on one line have the same child positions.
void XmlTreeBuilder::FlushText() {
  if (pending_text_.empty()) return;
  std::string text = std::move(pending_text_);
  // After the move a string's content is unspecified, so clear() leaves pending_text_ surely empty
  // for the next text.
  pending_text_.clear();
  if (!HoldsMoreThanXmlSpace(text)) return;
  XmlNode& node = open_.back().children.emplace_back();
  node.kind = XmlNodeKind::kText;
  node.value = std::move(text);
}

}  // namespace dazizud
