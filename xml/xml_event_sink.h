// What a reader delivers of a document as it reads it, in document order: elements opened and
// closed, character data in pieces, CDATA sections, comments and processing instructions.
// Both readers (libxml2 on Linux, XmlLite on Windows) feed any sink the same way; the tree
// builder (xml_tree_builder.h) is one sink, the invoice's identifier read another.
//
// The rules every sink shares are applied here, once, before a sink sees an event: an element
// nested deeper than kMaxXmlDepth or a second document element is refused, and nodes outside
// the document element are passed over, so a sink sees only the document element and what it
// holds. The counting rules of xml/xml_tree.h (white-space-only text dropped, adjacent text
// one node) are each sink's own: text reaches a sink in as many pieces as the reader cuts it
// into, white space included.
//
// Nothing else is judged here: well-formedness, names, encodings and references are the
// reader's. Attributes and namespace declarations are not events.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "xml/xml_errors.h"

namespace dazizud {

// Why an element could not be opened: the reason as a load reports it, and its kind.
struct XmlElementRefusal {
  std::string reason;
  XmlFailureKind kind = XmlFailureKind::kMalformed;
};

// The reason of a load that ended without a document element.
inline constexpr std::string_view kNoRootElementReason = "The document has no root element";

class XmlEventSink {
 public:
  virtual ~XmlEventSink() = default;

  // Opens an element inside the open one, or as the document element when none is open.
  // Refuses (and opens nothing) an element beyond kMaxXmlDepth levels, or a second document
  // element.
  std::optional<XmlElementRefusal> StartElement(std::string_view qualified_name, std::string_view local_name,
                                                std::string_view namespace_uri);
  // Closes the innermost open element; nothing when none is open.
  void EndElement();

  // Character data, a piece at a time (references already replaced).
  void AddText(std::string_view piece);
  // A CDATA section, comment or processing instruction: its value in one call, or in pieces
  // of which only the last says that the node ends (possibly an empty last piece). A node's
  // pieces come in a row, and a processing instruction's target comes with each of them.
  void AddCData(std::string_view piece, bool node_ends = true);
  void AddComment(std::string_view piece, bool node_ends = true);
  void AddProcessingInstruction(std::string_view target, std::string_view piece, bool node_ends = true);

  // The open elements.
  std::size_t depth() const { return depth_; }
  // Whether a document element has been opened.
  bool has_root() const { return root_opened_; }

 protected:
  // The events inside the document element, for the sink to keep what it needs of them.
  virtual void OnStartElement(std::string_view qualified_name, std::string_view local_name,
                              std::string_view namespace_uri) = 0;
  virtual void OnEndElement() = 0;
  virtual void OnText(std::string_view piece) = 0;
  virtual void OnCData(std::string_view piece, bool node_ends) = 0;
  virtual void OnComment(std::string_view piece, bool node_ends) = 0;
  virtual void OnProcessingInstruction(std::string_view target, std::string_view piece, bool node_ends) = 0;

 private:
  std::size_t depth_ = 0;
  bool root_opened_ = false;
};

// Whether the text holds anything besides XML white space (space, tab, CR, LF).
inline bool HoldsMoreThanXmlSpace(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") != std::string_view::npos;
}

}  // namespace dazizud
