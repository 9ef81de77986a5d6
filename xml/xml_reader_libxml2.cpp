// The XML reader on Linux: libxml2's SAX2 callbacks feed an event sink (our tree builder, or a
// sink that keeps less) as the parser reads, so libxml2 never builds a tree of its own. No
// libxml2 type leaves this file.
#include "xml/xml_reader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <functional>
#include <memory>
#include <utility>

#include "base/errors.h"
#include "platform/read_only_file.h"
#include "xml/document_file.h"
#include "xml/load_message.h"
#include "xml/xml_errors.h"
#include "xml/xml_tree_builder.h"

namespace dazizud {

namespace {

// What the parser callbacks learn while a document is read. Reached through the parser
// context's _private pointer, because libxml2 hands the callbacks only the context.
struct LoadState {
  explicit LoadState(XmlEventSink& events) : sink(events) {}
  bool failed = false;  // the first error has been recorded
  std::string reason;
  int line = 0;
  std::string line_text;
  XmlFailureKind kind = XmlFailureKind::kMalformed;
  XmlEventSink& sink;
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
            XmlFailureKind kind = XmlFailureKind::kMalformed) {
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
         parser->input, XmlFailureKind::kDocumentType);
  xmlStopParser(parser);
}

// The parser's UTF-8, seen where it stands.
std::string_view Text(const xmlChar* text) {
  return text != nullptr ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

std::string_view Text(const xmlChar* text, int length) {
  return text != nullptr && length > 0
             ? std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length))
             : std::string_view();
}

void OnElementStart(void* context, const xmlChar* local_name, const xmlChar* prefix, const xmlChar* uri, int, const xmlChar**,
                    int, int, const xmlChar**) {
  LoadState& state = StateOf(context);
  const std::string_view local = Text(local_name);
  std::string qualified(local);
  if (prefix != nullptr) qualified = std::string(Text(prefix)) + ":" + qualified;
  if (const auto refusal = state.sink.StartElement(qualified, local, Text(uri))) {
    xmlParserCtxtPtr parser = static_cast<xmlParserCtxtPtr>(context);
    Record(state, refusal->reason, parser->input->line, parser->input, refusal->kind);
    xmlStopParser(parser);
  }
}

void OnElementEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*) { StateOf(context).sink.EndElement(); }

// Text comes in pieces (a line, a buffer's worth, each reference's replacement); the sink
// takes them as they come.
void OnText(void* context, const xmlChar* text, int length) {
  if (text != nullptr && length > 0) StateOf(context).sink.AddText(Text(text, length));
}

void OnCData(void* context, const xmlChar* value, int length) { StateOf(context).sink.AddCData(Text(value, length)); }

void OnComment(void* context, const xmlChar* value) { StateOf(context).sink.AddComment(Text(value)); }

void OnInstruction(void* context, const xmlChar* target, const xmlChar* data) {
  StateOf(context).sink.AddProcessingInstruction(Text(target), Text(data));
}

// libxml2's SAX2 defaults with our sink in place of libxml2's tree: the callbacks that would
// build its document (and its entity reference nodes) are replaced or left out.
void UseOurCallbacks(xmlSAXHandler& sax) {
  xmlSAXVersion(&sax, 2);
  sax.startDocument = nullptr;
  sax.endDocument = nullptr;
  sax.startElement = nullptr;
  sax.endElement = nullptr;
  sax.reference = nullptr;
  sax.serror = OnError;
  sax.internalSubset = OnDocumentType;
  sax.startElementNs = OnElementStart;
  sax.endElementNs = OnElementEnd;
  // Blanks are kept by the parser (its own blank dropping only guesses) and judged by the
  // sink.
  sax.characters = OnText;
  sax.ignorableWhitespace = OnText;
  sax.cdataBlock = OnCData;
  sax.comment = OnComment;
  sax.processingInstruction = OnInstruction;
}

// Reads a document through the parser context with the given options.
using Reader = std::function<xmlDocPtr(xmlParserCtxtPtr, int options)>;

void Parse(const Reader& read, bool encoding_forced, XmlEventSink& sink) {
  xmlInitParser();
  std::unique_ptr<xmlParserCtxt, ContextFree> parser(xmlNewParserCtxt());
  if (parser == nullptr) throw XmlError(LoadMessage("Out of memory", 0, ""), XmlFailureKind::kUnreadable);
  LoadState state(sink);
  parser->_private = &state;
  UseOurCallbacks(*parser->sax);

  // NONET and no NOENT / DTDLOAD keep everything inside the document; HUGE admits the large
  // text nodes of attachments.
  int options = XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  if (encoding_forced) options |= XML_PARSE_IGNORE_ENC;
  // No callback starts a libxml2 document, so none comes back; freed all the same should a
  // later libxml2 make one.
  xmlFreeDoc(read(parser.get(), options));
  const bool sound = parser->wellFormed != 0 && parser->nsWellFormed != 0 && !state.failed;
  if (!sound) {
    if (!state.failed) Record(state, "The document is not well-formed", parser->input != nullptr ? parser->input->line : 0,
                              parser->input);
    throw XmlError(LoadMessage(state.reason, state.line, state.line_text), state.kind);
  }
  if (!sink.has_root() || sink.depth() != 0) {
    throw XmlError(LoadMessage(std::string(kNoRootElementReason), 0, ""), XmlFailureKind::kMalformed);
  }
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

void ReadXmlFile(const std::string& path, XmlEventSink& sink) {
  const std::unique_ptr<ReadOnlyFile> file = OpenDocumentFile(path);
  // The parser reads the file in blocks as it goes, as libxml2's own tools do: the file is
  // never held whole.
  Parse([&file](xmlParserCtxtPtr parser, int options) {
    return xmlCtxtReadIO(parser, ReadBlock, KeepOpen, file.get(), nullptr, nullptr, options);
  }, false, sink);
}

XmlDocument LoadXmlFile(const std::string& path) {
  XmlTreeBuilder tree;
  ReadXmlFile(path, tree);
  return tree.TakeDocument();
}

XmlDocument LoadXmlText(std::string_view utf8_text) {
  if (utf8_text.size() > static_cast<std::size_t>(INT_MAX)) {
    throw XmlError(LoadMessage("The text is larger than 2 GB", 0, ""), XmlFailureKind::kUnreadable);
  }
  XmlTreeBuilder tree;
  Parse([utf8_text](xmlParserCtxtPtr parser, int options) {
    return xmlCtxtReadMemory(parser, utf8_text.data(), static_cast<int>(utf8_text.size()), nullptr, "UTF-8", options);
  }, true, tree);
  return tree.TakeDocument();
}

}  // namespace dazizud
