#include "xml/xml_tree_builder.h"

#include <utility>

namespace dazizud {

std::optional<XmlTreeRefusal> XmlTreeBuilder::StartElement(std::string qualified_name, std::string local_name,
                                                           std::string namespace_uri) {
  FlushText();
  if (open_.size() >= static_cast<std::size_t>(kMaxXmlDepth)) {
    return XmlTreeRefusal{"Elements are nested deeper than " + std::to_string(kMaxXmlDepth) + " levels",
                          XmlFailureKind::kTooDeep};
  }
  if (open_.empty() && root_opened_) return XmlTreeRefusal{"Only one root element is allowed"};
  root_opened_ = true;
  XmlNode& element = open_.emplace_back();
  element.kind = XmlNodeKind::kElement;
  element.qualified_name = std::move(qualified_name);
  element.local_name = std::move(local_name);
  element.namespace_uri = std::move(namespace_uri);
  return std::nullopt;
}

void XmlTreeBuilder::EndElement() {
  FlushText();
  if (open_.empty()) return;
  XmlNode element = std::move(open_.back());
  open_.pop_back();
  if (open_.empty()) {
    root_ = std::move(element);
  } else {
    open_.back().children.push_back(std::move(element));
  }
}

void XmlTreeBuilder::AddText(std::string_view text) {
  // Text outside the document element can only be white space; it is no node.
  if (!open_.empty()) pending_text_.append(text);
}

void XmlTreeBuilder::AddCData(std::string value) { AddLeaf(XmlNodeKind::kCData, "", std::move(value)); }

void XmlTreeBuilder::AddComment(std::string value) { AddLeaf(XmlNodeKind::kComment, "", std::move(value)); }

void XmlTreeBuilder::AddProcessingInstruction(std::string target, std::string data) {
  AddLeaf(XmlNodeKind::kProcessingInstruction, std::move(target), std::move(data));
}

XmlDocument XmlTreeBuilder::TakeDocument() { return XmlDocument{std::move(root_)}; }

void XmlTreeBuilder::AddLeaf(XmlNodeKind kind, std::string name, std::string value) {
  FlushText();
  if (open_.empty()) return;  // comments and instructions around the document element
  XmlNode& leaf = open_.back().children.emplace_back();
  leaf.kind = kind;
  leaf.local_name = name;
  leaf.qualified_name = std::move(name);
  leaf.value = std::move(value);
}

// Only a text that holds more than white space is kept: an indented document and the same
// document on one line have the same child positions.
void XmlTreeBuilder::FlushText() {
  if (pending_text_.empty()) return;
  std::string text = std::move(pending_text_);
  pending_text_.clear();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
  XmlNode& node = open_.back().children.emplace_back();
  node.kind = XmlNodeKind::kText;
  node.value = std::move(text);
}

}  // namespace dazizud
