#include "xml/xml_event_sink.h"

#include "xml/xml_tree.h"

namespace dazizud {

std::optional<XmlElementRefusal> XmlEventSink::StartElement(std::string_view qualified_name,
                                                            std::string_view local_name,
                                                            std::string_view namespace_uri) {
  if (depth_ >= static_cast<std::size_t>(kMaxXmlDepth)) {
    return XmlElementRefusal{"Elements are nested deeper than " + std::to_string(kMaxXmlDepth) + " levels",
                             XmlFailureKind::kTooDeep};
  }
  if (depth_ == 0 && root_opened_) return XmlElementRefusal{"Only one root element is allowed"};
  root_opened_ = true;
  ++depth_;
  OnStartElement(qualified_name, local_name, namespace_uri);
  return std::nullopt;
}

void XmlEventSink::EndElement() {
  if (depth_ == 0) return;
  --depth_;
  OnEndElement();
}

// Outside the document element text can only be white space, and comments and instructions
// there are no part of the document element: none reaches the sink.
void XmlEventSink::AddText(std::string_view piece) {
  if (depth_ > 0) OnText(piece);
}

void XmlEventSink::AddCData(std::string_view piece, bool node_ends) {
  if (depth_ > 0) OnCData(piece, node_ends);
}

void XmlEventSink::AddComment(std::string_view piece, bool node_ends) {
  if (depth_ > 0) OnComment(piece, node_ends);
}

void XmlEventSink::AddProcessingInstruction(std::string_view target, std::string_view piece, bool node_ends) {
  if (depth_ > 0) OnProcessingInstruction(target, piece, node_ends);
}

}  // namespace dazizud
