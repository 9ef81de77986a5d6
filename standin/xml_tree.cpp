/*
 * Parses XML bytes with libxml2 and reads the resulting tree. ParseXml refuses documents that
 * libxml2 cannot read, that carry a document type declaration or that have no root element.
 * Callers then walk down from the root with ChildElement or PathText and read values with Text and
 * Attribute. Every reader returns its own std::string and frees any buffer libxml2 allocated for
 * it, so callers never hold libxml2 memory beyond the XmlDoc itself.
 */
#include "standin/xml_tree.h"

#include <libxml/parser.h>

#include <climits>
#include <cstring>

namespace dazizud::standin {
namespace {

const char* Chars(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

}  // namespace

XmlDoc ParseXml(std::string_view bytes, std::string* error) {
  // xmlReadMemory takes an int length, so a larger input could not be passed without the cast
  // overflowing.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    *error = "document too large";
    return nullptr;
  }
  // No XML_PARSE_NOENT or DTDLOAD: entities stay unexpanded and nothing outside the
  // document is read. NOERROR/NOWARNING keep libxml2 from writing to stderr.
  const int options = XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  XmlDoc doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
  if (!doc) {
    // The failure text comes from libxml2's last error, with trailing newlines and spaces trimmed
    // off.
    const xmlError* last = xmlGetLastError();
    *error = last && last->message ? std::string(last->message) : std::string("not well-formed XML");
    while (!error->empty() && (error->back() == '\n' || error->back() == ' ')) error->pop_back();
    return nullptr;
  }
  // intSubset or extSubset is set whenever the document has a DOCTYPE, so any declaration is
  // refused, not only those that define entities.
  if (doc->intSubset != nullptr || doc->extSubset != nullptr) {
    *error = "document type declarations are not accepted";
    return nullptr;
  }
  if (xmlDocGetRootElement(doc.get()) == nullptr) {
    *error = "no root element";
    return nullptr;
  }
  return doc;
}

xmlNode* ChildElement(const xmlNode* parent, const char* name, const char* ns) {
  if (parent == nullptr) return nullptr;
  for (xmlNode* child = parent->children; child != nullptr; child = child->next) {
    // libxml2 stores an element's name without its prefix, so a cbc:ID element is found by the
    // name "ID".
    if (child->type != XML_ELEMENT_NODE || std::strcmp(Chars(child->name), name) != 0) continue;
    if (ns != nullptr) {
      // An element with no namespace compares as "", so ns = "" matches only such elements.
      const char* uri = child->ns && child->ns->href ? Chars(child->ns->href) : "";
      if (std::strcmp(uri, ns) != 0) continue;
    }
    return child;
  }
  return nullptr;
}

xmlNode* FirstElement(const xmlNode* parent) {
  if (parent == nullptr) return nullptr;
  for (xmlNode* child = parent->children; child != nullptr; child = child->next)
    if (child->type == XML_ELEMENT_NODE) return child;
  return nullptr;
}

std::string LocalName(const xmlNode* node) { return node ? Chars(node->name) : ""; }

std::string NamespaceOf(const xmlNode* node) {
  return node && node->ns && node->ns->href ? Chars(node->ns->href) : "";
}

std::string Attribute(const xmlNode* node, const char* name) {
  if (node == nullptr) return {};
  // A missing attribute and a null node both give "", the same result as an empty value.
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return {};
  std::string result = Chars(value);
  xmlFree(value);
  return result;
}

std::string Text(const xmlNode* node) {
  if (node == nullptr) return {};
  // The common case, an element holding one text node (a 27 MB Base64 content among them),
  // is copied once instead of through libxml2's growing buffer.
  if (node->type == XML_ELEMENT_NODE && node->children != nullptr && node->children->next == nullptr &&
      node->children->type == XML_TEXT_NODE && node->children->content != nullptr)
    return Chars(node->children->content);
  // Any other node shape goes through xmlNodeGetContent, which joins the text of all descendants.
  xmlChar* content = xmlNodeGetContent(node);
  if (content == nullptr) return {};
  std::string result = Chars(content);
  xmlFree(content);
  return result;
}

std::string PathText(const xmlNode* node, std::initializer_list<const char*> path) {
  const xmlNode* current = node;
  for (const char* name : path) {
    // No namespace is given here, so each step takes the first child with that name in any
    // namespace.
    current = ChildElement(current, name);
    if (current == nullptr) return {};
  }
  return Text(current);
}

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace dazizud::standin
