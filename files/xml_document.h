// An XML document held in memory through libxml2's tree, with the node counting the sender
// relies on: text made of white space only is dropped at load, so an indented document and
// the same document on one line have the same child positions; elements, other text, CDATA
// sections, comments and processing instructions count as nodes.
//
// Loading is closed to the outside: a document type declaration (internal or external
// subset) is refused before any of its declarations is read, nothing is fetched from the
// network or other files, and entity references other than the predefined and character
// ones fail. Text nodes of any size load (real invoices carry attachments of many
// megabytes); nesting deeper than kMaxDepth is refused so that nothing recurses without bound.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dazizud {

class XmlDocument {
 public:
  // Elements nested deeper than this fail the load.
  static constexpr int kMaxDepth = 256;

  // Loads the file at path. The encoding follows the XML rules: a byte-order mark, else the
  // encoding declaration, else UTF-8. Raises XmlError whose text is three parts joined by
  // CR LF: the reason, "Line: N" and the first 40 characters of the offending line (of a line
  // so long that the parser no longer holds its start, the part it still holds); a file that
  // cannot be read gives line 0 and an empty third part. The file is read as the parse goes,
  // never held whole beside the tree.
  static XmlDocument LoadFile(const std::string& path);

  // Loads a document from Unicode text in UTF-8. An encoding declaration in it plays no part.
  // Failures as for LoadFile.
  static XmlDocument LoadText(std::string_view utf8_text);

  XmlDocument(XmlDocument&&) noexcept = default;
  XmlDocument& operator=(XmlDocument&&) noexcept = default;

  // The last element among the top-level nodes: the root element of a well-formed document.
  // Owned by this document; valid while it lives.
  xmlNodePtr DocumentElement() const;

  // The document written out as XML text in UTF-8.
  std::string Serialize() const;

 private:
  struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
  };
  explicit XmlDocument(xmlDocPtr doc) : doc_(doc) {}
  // Reads a document through the parser context with the given options.
  using Reader = std::function<xmlDocPtr(xmlParserCtxtPtr, int options)>;
  static XmlDocument Parse(const Reader& read, bool encoding_forced);

  std::unique_ptr<xmlDoc, DocFree> doc_;
};

// The kept child nodes of node, in document order (empty for a node without children).
std::vector<xmlNodePtr> ChildNodes(xmlNodePtr node);

// The kept child node at index (from 0). Raises ListIndexError "List index out of bounds (N)"
// when node has no such child.
xmlNodePtr ChildAt(xmlNodePtr node, std::size_t index);

// The text of a node. An element without children gives ""; an element whose only child is
// a text node or a CDATA section gives that child's content; any other element raises
// XmlError "Element "<qualified name>" does not contain a single text node". A text, CDATA,
// comment or processing-instruction node gives its own value. Nothing is trimmed.
std::string NodeText(xmlNodePtr node);

// "prefix:name", or "name" for a node without a namespace prefix.
std::string QualifiedName(xmlNodePtr node);

// The name without any prefix.
std::string LocalName(xmlNodePtr node);

// The first kept child element whose qualified name or local name equals name exactly
// (case-sensitive, namespaces ignored); nullptr when there is none.
xmlNodePtr FirstChildNamed(xmlNodePtr parent, std::string_view name);

}  // namespace dazizud
