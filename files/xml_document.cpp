#include "files/xml_document.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "text/errors.h"

namespace dazizud {

namespace {

// What the parser callbacks learn while a document is read. Reached through the parser
// context's _private pointer, because libxml2 hands the callbacks only the context.
struct LoadState {
  bool failed = false;  // the first error has been recorded
  std::string reason;
  int line = 0;
  std::string line_text;
};

struct ContextFree {
  void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Up to 40 characters of the line around the parser's current position. The parser keeps the
// input as UTF-8; a byte that does not form a character becomes "?" so the message stays
// valid UTF-8.
std::string LineAroundPosition(const xmlParserInput* input) {
  if (input == nullptr || input->base == nullptr || input->cur == nullptr) return "";
  const char* base = reinterpret_cast<const char*>(input->base);
  const char* end = reinterpret_cast<const char*>(input->end);
  const char* start = reinterpret_cast<const char*>(input->cur);
  if (start > end) start = end;
  while (start > base && start[-1] != '\n' && start[-1] != '\r') --start;
  std::string text;
  int characters = 0;
  for (const char* p = start; p < end && *p != '\n' && *p != '\r' && *p != '\0' && characters < 40; ++characters) {
    const unsigned char lead = static_cast<unsigned char>(*p);
    std::ptrdiff_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    bool whole = length > 0 && end - p >= length;
    for (std::ptrdiff_t i = 1; whole && i < length; ++i) whole = (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80;
    if (whole) {
      text.append(p, static_cast<std::size_t>(length));
      p += length;
    } else {
      text += '?';
      ++p;
    }
  }
  return text;
}

void Record(LoadState& state, std::string reason, int line, const xmlParserInput* input) {
  if (state.failed) return;
  state.failed = true;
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
         parser->input);
  xmlStopParser(parser);
}

void OnElementStart(void* context, const xmlChar* local_name, const xmlChar* prefix, const xmlChar* uri,
                    int namespace_count, const xmlChar** namespaces, int attribute_count, int defaulted_count,
                    const xmlChar** attributes) {
  xmlParserCtxtPtr parser = static_cast<xmlParserCtxtPtr>(context);
  // nameNr already counts this element.
  if (parser->nameNr > XmlDocument::kMaxDepth) {
    Record(StateOf(context), "Elements are nested deeper than " + std::to_string(XmlDocument::kMaxDepth) + " levels",
           parser->input->line, parser->input);
    xmlStopParser(parser);
    return;
  }
  xmlSAX2StartElementNs(context, local_name, prefix, uri, namespace_count, namespaces, attribute_count,
                        defaulted_count, attributes);
}

std::string LoadMessage(const std::string& reason, int line, const std::string& line_text) {
  return reason + "\r\nLine: " + std::to_string(line) + "\r\n" + line_text;
}

bool IsBlankText(const xmlNode* node) {
  if (node->type != XML_TEXT_NODE || node->content == nullptr) return false;
  for (const xmlChar* p = node->content; *p != 0; ++p) {
    if (!IsXmlBlank(static_cast<char>(*p))) return false;
  }
  return true;
}

// Removes every text node made of white space only, walking the tree without recursion.
void DropBlankText(xmlNodePtr root) {
  xmlNodePtr node = root->children;
  while (node != nullptr) {
    if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
      node = node->children;
      continue;
    }
    // A leaf: find what follows it in document order before it may be freed.
    xmlNodePtr leaf = node;
    while (node != root && node->next == nullptr) node = node->parent;
    xmlNodePtr following = node == root ? nullptr : node->next;
    if (IsBlankText(leaf)) {
      xmlUnlinkNode(leaf);
      xmlFreeNode(leaf);
    }
    node = following;
  }
}

// Owns a file descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens the file for the parser to read. Opened without blocking so that a FIFO at the path
// cannot hang the load; anything but a regular file is refused.
Descriptor OpenForReading(const std::string& path) {
  auto failure = [&path](int code) {
    return XmlError(LoadMessage("Cannot read \"" + path + "\": " + std::strerror(code), 0, ""));
  };
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) throw failure(errno);
  struct stat info {};
  if (fstat(file.get(), &info) != 0) throw failure(errno);
  if (S_ISDIR(info.st_mode)) throw failure(EISDIR);
  if (!S_ISREG(info.st_mode)) throw failure(EINVAL);
  return file;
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

}  // namespace

XmlDocument XmlDocument::Parse(const Reader& read, bool encoding_forced) {
  xmlInitParser();
  std::unique_ptr<xmlParserCtxt, ContextFree> parser(xmlNewParserCtxt());
  if (parser == nullptr) throw XmlError(LoadMessage("Out of memory", 0, ""));
  LoadState state;
  parser->_private = &state;
  parser->sax->serror = OnError;
  parser->sax->internalSubset = OnDocumentType;
  parser->sax->startElementNs = OnElementStart;

  // Blanks are kept by the parser (its own blank dropping only guesses) and removed below;
  // NONET and no NOENT / DTDLOAD keep everything inside the document; HUGE admits the large
  // text nodes of attachments.
  int options = XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  if (encoding_forced) options |= XML_PARSE_IGNORE_ENC;
  xmlDocPtr raw = read(parser.get(), options);
  XmlDocument document(raw);
  const bool sound = raw != nullptr && parser->wellFormed != 0 && parser->nsWellFormed != 0 && !state.failed;
  if (!sound) {
    if (!state.failed) Record(state, "The document is not well-formed", parser->input != nullptr ? parser->input->line : 0,
                              parser->input);
    throw XmlError(LoadMessage(state.reason, state.line, state.line_text));
  }
  if (xmlNodePtr root = document.DocumentElement(); root != nullptr) DropBlankText(root);
  return document;
}

XmlDocument XmlDocument::LoadFile(const std::string& path) {
  const Descriptor file = OpenForReading(path);
  // The parser reads the file in blocks as it goes, as libxml2's own tools do: the file is
  // never held whole beside its tree.
  return Parse([&file](xmlParserCtxtPtr parser, int options) {
    return xmlCtxtReadFd(parser, file.get(), nullptr, nullptr, options);
  }, false);
}

XmlDocument XmlDocument::LoadText(std::string_view utf8_text) {
  if (utf8_text.size() > static_cast<std::size_t>(INT_MAX)) {
    throw XmlError(LoadMessage("The text is larger than 2 GB", 0, ""));
  }
  return Parse([utf8_text](xmlParserCtxtPtr parser, int options) {
    return xmlCtxtReadMemory(parser, utf8_text.data(), static_cast<int>(utf8_text.size()), nullptr, "UTF-8", options);
  }, true);
}

xmlNodePtr XmlDocument::DocumentElement() const {
  xmlNodePtr last = nullptr;
  for (xmlNodePtr node = doc_->children; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) last = node;
  }
  return last;
}

std::string XmlDocument::Serialize() const {
  xmlChar* text = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(doc_.get(), &text, &size, "UTF-8", 0);
  struct XmlFree {
    void operator()(xmlChar* p) const { xmlFree(p); }
  };
  std::unique_ptr<xmlChar, XmlFree> owner(text);
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : "";
}

std::vector<xmlNodePtr> ChildNodes(xmlNodePtr node) {
  std::vector<xmlNodePtr> children;
  if (node == nullptr) return children;
  for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
    if (IsKept(child)) children.push_back(child);
  }
  return children;
}

xmlNodePtr ChildAt(xmlNodePtr node, std::size_t index) {
  std::size_t position = 0;
  for (xmlNodePtr child = node != nullptr ? node->children : nullptr; child != nullptr; child = child->next) {
    if (!IsKept(child)) continue;
    if (position == index) return child;
    ++position;
  }
  throw ListIndexError("List index out of bounds (" + std::to_string(index) + ")");
}

std::string NodeText(xmlNodePtr node) {
  if (node->type != XML_ELEMENT_NODE) return ContentOf(node);
  std::vector<xmlNodePtr> children = ChildNodes(node);
  if (children.empty()) return "";
  if (children.size() == 1 &&
      (children[0]->type == XML_TEXT_NODE || children[0]->type == XML_CDATA_SECTION_NODE)) {
    return ContentOf(children[0]);
  }
  throw XmlError("Element \"" + QualifiedName(node) + "\" does not contain a single text node");
}

std::string QualifiedName(xmlNodePtr node) {
  std::string name = LocalName(node);
  if (node->type == XML_ELEMENT_NODE && node->ns != nullptr && node->ns->prefix != nullptr) {
    return reinterpret_cast<const char*>(node->ns->prefix) + (":" + name);
  }
  return name;
}

std::string LocalName(xmlNodePtr node) {
  return node->name != nullptr ? reinterpret_cast<const char*>(node->name) : "";
}

xmlNodePtr FirstChildNamed(xmlNodePtr parent, std::string_view name) {
  for (xmlNodePtr child = parent != nullptr ? parent->children : nullptr; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    if (LocalName(child) == name || QualifiedName(child) == name) return child;
  }
  return nullptr;
}

}  // namespace dazizud
