// The XML reader on Linux: libxml2 parses into its own tree, which is copied into ours and
// freed before the load returns. No libxml2 type leaves this file.
#include "xml/xml_reader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "base/errors.h"
#include "platform/read_only_file.h"
#include "platform/system_message.h"
#include "xml/load_message.h"
#include "xml/xml_errors.h"

namespace dazizud {

namespace {

// What the parser callbacks learn while a document is read. Reached through the parser
// context's _private pointer, because libxml2 hands the callbacks only the context.
struct LoadState {
  bool failed = false;  // the first error has been recorded
  std::string reason;
  int line = 0;
  std::string line_text;
  XmlFailureKind kind = XmlFailureKind::Malformed;
};

struct ContextFree {
  void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The line around the parser's current position, quoted. The parser keeps the input as UTF-8.
std::string LineAroundPosition(const xmlParserInput* input) {
  if (input == nullptr || input->base == nullptr || input->cur == nullptr) return "";
  const char* base = reinterpret_cast<const char*>(input->base);
  const char* end = reinterpret_cast<const char*>(input->end);
  const char* start = reinterpret_cast<const char*>(input->cur);
  if (start > end) start = end;
  while (start > base && start[-1] != '\n' && start[-1] != '\r') --start;
  return QuoteLine(std::string_view(start, static_cast<std::size_t>(end - start)));
}

void Record(LoadState& state, std::string reason, int line, const xmlParserInput* input,
            XmlFailureKind kind = XmlFailureKind::Malformed) {
  if (state.failed) return;
  state.failed = true;
  state.kind = kind;
  state.reason = std::move(reason);
  state.line = line;
  state.line_text = LineAroundPosition(input);
}

LoadState& StateOf(void* context) {
  return *static_cast<LoadState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// libxml2 may report several errors for one fault; the first one names the cause.
void OnError(void* context, xmlErrorPtr error) {
  if (error == nullptr || error->level < XML_ERR_ERROR) return;
  std::string reason = error->message != nullptr ? error->message : "Unknown parser error";
  for (char& c : reason) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!reason.empty() && IsXmlBlank(reason.back())) reason.pop_back();
  xmlParserCtxtPtr parser = static_cast<xmlParserCtxtPtr>(context);
  Record(StateOf(context), std::move(reason), error->line, parser->input);
}

// Called at "<!DOCTYPE name ..." before any declaration of the subset is read, so neither
// entity expansion nor anything outside the document ever comes into play.
void OnDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  xmlParserCtxtPtr parser = static_cast<xmlParserCtxtPtr>(context);
  Record(StateOf(context), "A document type declaration (DOCTYPE) is not accepted", parser->input->line,
         parser->input, XmlFailureKind::DocumentType);
  xmlStopParser(parser);
}

void OnElementStart(void* context, const xmlChar* local_name, const xmlChar* prefix, const xmlChar* uri,
                    int namespace_count, const xmlChar** namespaces, int attribute_count, int defaulted_count,
                    const xmlChar** attributes) {
  xmlParserCtxtPtr parser = static_cast<xmlParserCtxtPtr>(context);
  // nameNr counts the open elements around this one: the parser pushes it after this call.
  if (parser->nameNr + 1 > kMaxXmlDepth) {
    Record(StateOf(context), "Elements are nested deeper than " + std::to_string(kMaxXmlDepth) + " levels",
           parser->input->line, parser->input, XmlFailureKind::TooDeep);
    xmlStopParser(parser);
    return;
  }
  xmlSAX2StartElementNs(context, local_name, prefix, uri, namespace_count, namespaces, attribute_count,
                        defaulted_count, attributes);
}

bool IsBlankText(const xmlNode* node) {
  if (node->type != XML_TEXT_NODE || node->content == nullptr) return false;
  for (const xmlChar* p = node->content; *p != 0; ++p) {
    if (!IsXmlBlank(static_cast<char>(*p))) return false;
  }
  return true;
}

bool IsKept(const xmlNode* node) {
  switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      return true;
    default:
      return false;
  }
}

std::string ContentOf(const xmlNode* node) {
  return node->content != nullptr ? reinterpret_cast<const char*>(node->content) : "";
}

std::string NameOf(const xmlNode* node) { return node->name != nullptr ? reinterpret_cast<const char*>(node->name) : ""; }

// Copies a libxml2 element into our tree. Text made of white space only is left out here;
// libxml2 has already joined adjacent text, and nesting is bounded by kMaxXmlDepth.
XmlNode CopyElement(const xmlNode* element) {
  XmlNode copy;
  copy.kind = XmlNodeKind::Element;
  copy.local_name = NameOf(element);
  copy.qualified_name = copy.local_name;
  if (element->ns != nullptr) {
    if (element->ns->prefix != nullptr) {
      copy.qualified_name = reinterpret_cast<const char*>(element->ns->prefix) + (":" + copy.local_name);
    }
    if (element->ns->href != nullptr) copy.namespace_uri = reinterpret_cast<const char*>(element->ns->href);
  }
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (!IsKept(child) || IsBlankText(child)) continue;
    if (child->type == XML_ELEMENT_NODE) {
      copy.children.push_back(CopyElement(child));
      continue;
    }
    XmlNode leaf;
    switch (child->type) {
      case XML_TEXT_NODE: leaf.kind = XmlNodeKind::Text; break;
      case XML_CDATA_SECTION_NODE: leaf.kind = XmlNodeKind::CData; break;
      case XML_COMMENT_NODE: leaf.kind = XmlNodeKind::Comment; break;
      default:
        leaf.kind = XmlNodeKind::ProcessingInstruction;
        leaf.local_name = NameOf(child);
        leaf.qualified_name = leaf.local_name;
        break;
    }
    leaf.value = ContentOf(child);
    copy.children.push_back(std::move(leaf));
  }
  return copy;
}

struct DocFree {
  void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

// Reads a document through the parser context with the given options.
using Reader = std::function<xmlDocPtr(xmlParserCtxtPtr, int options)>;

XmlDocument Parse(const Reader& read, bool encoding_forced) {
  xmlInitParser();
  std::unique_ptr<xmlParserCtxt, ContextFree> parser(xmlNewParserCtxt());
  if (parser == nullptr) throw XmlError(LoadMessage("Out of memory", 0, ""), XmlFailureKind::Unreadable);
  LoadState state;
  parser->_private = &state;
  parser->sax->serror = OnError;
  parser->sax->internalSubset = OnDocumentType;
  parser->sax->startElementNs = OnElementStart;

  // Blanks are kept by the parser (its own blank dropping only guesses) and left out when
  // the tree is copied; NONET and no NOENT / DTDLOAD keep everything inside the document;
  // HUGE admits the large text nodes of attachments.
  int options = XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  if (encoding_forced) options |= XML_PARSE_IGNORE_ENC;
  const std::unique_ptr<xmlDoc, DocFree> doc(read(parser.get(), options));
  const bool sound = doc != nullptr && parser->wellFormed != 0 && parser->nsWellFormed != 0 && !state.failed;
  if (!sound) {
    if (!state.failed) Record(state, "The document is not well-formed", parser->input != nullptr ? parser->input->line : 0,
                              parser->input);
    throw XmlError(LoadMessage(state.reason, state.line, state.line_text), state.kind);
  }
  // The document element: the last element among the top-level nodes.
  const xmlNode* root = nullptr;
  for (const xmlNode* node = doc->children; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) root = node;
  }
  if (root == nullptr) throw XmlError(LoadMessage("The document has no root element", 0, ""), XmlFailureKind::Malformed);
  return XmlDocument{CopyElement(root)};
}

// libxml2's read callback over our file: bytes read, 0 at the end, -1 on failure (which the
// parser reports as the load's reason).
int ReadBlock(void* context, char* buffer, int size) {
  try {
    auto* file = static_cast<ReadOnlyFile*>(context);
    return static_cast<int>(file->Read(reinterpret_cast<unsigned char*>(buffer), static_cast<std::size_t>(size)));
  } catch (const Error&) {
    return -1;
  }
}

int KeepOpen(void*) { return 0; }

}  // namespace

XmlDocument LoadXmlFile(const std::string& path) {
  // Only a regular file is opened, without blocking: a FIFO at the path cannot hang the load.
  std::optional<ReadOnlyFile> file;
  try {
    file.emplace(path);
  } catch (const FileOpenError& error) {
    throw XmlError(LoadMessage("Cannot read \"" + path + "\": " + SystemMessage(error.code()), 0, ""),
                   XmlFailureKind::Unreadable);
  }
  // The parser reads the file in blocks as it goes, as libxml2's own tools do: the file is
  // never held whole beside its tree.
  return Parse([&file](xmlParserCtxtPtr parser, int options) {
    return xmlCtxtReadIO(parser, ReadBlock, KeepOpen, &*file, nullptr, nullptr, options);
  }, false);
}

XmlDocument LoadXmlText(std::string_view utf8_text) {
  if (utf8_text.size() > static_cast<std::size_t>(INT_MAX)) {
    throw XmlError(LoadMessage("The text is larger than 2 GB", 0, ""), XmlFailureKind::Unreadable);
  }
  return Parse([utf8_text](xmlParserCtxtPtr parser, int options) {
    return xmlCtxtReadMemory(parser, utf8_text.data(), static_cast<int>(utf8_text.size()), nullptr, "UTF-8", options);
  }, true);
}

}  // namespace dazizud
