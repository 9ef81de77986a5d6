// Builds the tree of xml/xml_tree.h from a reader's events (xml_event_sink.h), in document
// order, applying its counting rules (there): pieces of text in a row make one node, kept only
// when it holds more than white space; every CDATA section, comment and processing
// instruction is a node of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "xml/xml_event_sink.h"
#include "xml/xml_tree.h"

namespace dazizud {

class XmlTreeBuilder : public XmlEventSink {
 public:
  // The document, once its element has been opened and closed; the builder is spent.
  XmlDocument TakeDocument();

 protected:
  void OnStartElement(std::string_view qualified_name, std::string_view local_name,
                      std::string_view namespace_uri) override;
  void OnEndElement() override;
  void OnText(std::string_view piece) override;
  void OnCData(std::string_view piece, bool node_ends) override;
  void OnComment(std::string_view piece, bool node_ends) override;
  void OnProcessingInstruction(std::string_view target, std::string_view piece, bool node_ends) override;

 private:
  void AddLeafPiece(XmlNodeKind kind, std::string_view name, std::string_view piece, bool node_ends);
  void FlushText();

  std::vector<XmlNode> open_;  // the open elements, outermost first; each joins its parent when closed
  XmlNode root_;
  std::string pending_text_;
  bool leaf_open_ = false;  // the last child of the innermost element awaits more pieces
};

}  // namespace dazizud
