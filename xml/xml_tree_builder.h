// Builds the tree of xml/xml_tree.h from a reader's events, in document order, applying its
// counting rules (there) in one place for every reader; nodes outside the document element
// are passed over; an element nested deeper than kMaxXmlDepth or a second document element is
// refused.
//
// The builder judges nothing else: well-formedness, names, encodings and references are the
// reader's. Attributes and namespace declarations are not events, since the tree keeps none.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xml/xml_errors.h"
#include "xml/xml_tree.h"

namespace dazizud {

// Why an element could not be opened: the reason as a load reports it, and its kind.
struct XmlTreeRefusal {
  std::string reason;
  XmlFailureKind kind = XmlFailureKind::kMalformed;
};

// The reason of a load that ended without a document element.
inline constexpr std::string_view kNoRootElementReason = "The document has no root element";

class XmlTreeBuilder {
 public:
  // Opens an element inside the open one, or as the document element when none is open.
  // Refuses (and opens nothing) an element beyond kMaxXmlDepth levels, or a second document
  // element.
  std::optional<XmlTreeRefusal> StartElement(std::string qualified_name, std::string local_name,
                                             std::string namespace_uri);
  // Closes the innermost open element; nothing when none is open.
  void EndElement();

  // Character data, in as many pieces as the reader delivers it (references already
  // replaced); pieces in a row, white space included, make one text node.
  void AddText(std::string_view text);
  void AddCData(std::string value);
  void AddComment(std::string value);
  void AddProcessingInstruction(std::string target, std::string data);

  // The open elements.
  std::size_t depth() const { return open_.size(); }
  // Whether a document element has been opened.
  bool has_root() const { return root_opened_; }

  // The document, once its element has been opened and closed; the builder is spent.
  XmlDocument TakeDocument();

 private:
  void AddLeaf(XmlNodeKind kind, std::string name, std::string value);
  void FlushText();

  std::vector<XmlNode> open_;  // the open elements, outermost first; each joins its parent when closed
  XmlNode root_;
  bool root_opened_ = false;
  std::string pending_text_;
};

}  // namespace dazizud
