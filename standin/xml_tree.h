// libxml2 for the stand-in: safe parsing, child lookup by local name, text and escaping.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

namespace dazizud::standin {

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

// Parses bytes as XML without network access, entity substitution or DTD loading, with
// no limit on text node size (invoices carry multi-megabyte attachments). A document with a
// document type declaration is refused. Returns null and sets *error on failure.
XmlDoc ParseXml(std::string_view bytes, std::string* error);

// First element child of parent whose local name is name; with ns non-null its namespace
// URI must equal ns ("" means no namespace). Null when there is none.
xmlNode* ChildElement(const xmlNode* parent, const char* name, const char* ns = nullptr);
// First element child of any name (null when none).
xmlNode* FirstElement(const xmlNode* parent);

std::string LocalName(const xmlNode* node);
std::string NamespaceOf(const xmlNode* node);  // "" without one
std::string Attribute(const xmlNode* node, const char* name);
// All text below the node, concatenated; "" for null.
std::string Text(const xmlNode* node);
// Text of the child element path, e.g. Path(party, {"PartyName", "Name"}); "" when missing.
std::string PathText(const xmlNode* node, std::initializer_list<const char*> path);

// Escapes & < > " ' for element text and attribute values.
std::string Escape(std::string_view text);

}  // namespace dazizud::standin
