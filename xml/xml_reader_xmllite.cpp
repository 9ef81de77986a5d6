// The XML reader on Windows: XmlLite's pull reader walks the document once and our tree is
// built as it goes. No XmlLite type leaves this file.
#include <windows.h>
#include <objbase.h>
#include <xmllite.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/errors.h"
#include "platform/read_only_file.h"
#include "platform/system_message.h"
#include "xml/load_message.h"
#include "xml/xml_errors.h"
#include "xml/xml_reader.h"

namespace dazizud {

namespace {

// IID_IXmlReader: mingw-w64 declares it but has no library that defines it.
constexpr GUID kXmlReaderInterface = {0x7279fc81, 0x709d, 0x4095, {0xb6, 0x3d, 0x69, 0xfe, 0x4b, 0x0d, 0x90, 0x30}};

std::string Utf8(const wchar_t* text, UINT length) {
  if (text == nullptr || length == 0) return {};
  const int size = static_cast<int>(length);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, size, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

// XmlLite's failures are numbers; these are their words.
std::string ReasonOf(unsigned long result) {
  switch (result) {
    case MX_E_INPUTEND: return "Unexpected end of input";
    case MX_E_ENCODING: return "Unrecognized input signature or invalid character for the encoding";
    case MX_E_ENCODINGSWITCH: return "Unable to switch the encoding";
    case MX_E_ENCODINGSIGNATURE: return "Unrecognized input signature";
    case WC_E_WHITESPACE: return "Whitespace expected";
    case WC_E_SEMICOLON: return "Semicolon expected";
    case WC_E_GREATERTHAN: return "'>' expected";
    case WC_E_QUOTE: return "Quote expected";
    case WC_E_EQUAL: return "Equal expected";
    case WC_E_LESSTHAN: return "Well-formedness constraint: no '<' in attribute value";
    case WC_E_HEXDIGIT: return "Hexadecimal digit expected";
    case WC_E_DIGIT: return "Decimal digit expected";
    case WC_E_XMLCHARACTER: return "Illegal xml character";
    case WC_E_NAMECHARACTER: return "Illegal name character";
    case WC_E_SYNTAX: return "Incorrect document syntax";
    case WC_E_CDSECT: return "Incorrect CDATA section syntax";
    case WC_E_COMMENT: return "Incorrect comment syntax";
    case WC_E_DECLDOCTYPE:
    case WC_E_DTDPROHIBITED: return "A document type declaration (DOCTYPE) is not accepted";
    case WC_E_NAME: return "Name expected";
    case WC_E_ROOTELEMENT: return "Only one root element is allowed";
    case WC_E_ELEMENTMATCH: return "End tag does not match the start tag";
    case WC_E_UNIQUEATTRIBUTE: return "Duplicate attribute";
    case WC_E_TEXTXMLDECL:
    case WC_E_LEADINGXML:
    case WC_E_XMLDECL: return "Incorrect XML declaration";
    case WC_E_ENCNAME: return "Illegal encoding name";
    case WC_E_UNDECLAREDENTITY: return "Undeclared entity";
    case WC_E_NOEXTERNALENTITYREF: return "External entity references are not allowed";
    case WC_E_PI: return "Incorrect processing instruction syntax";
    case WC_E_CDSECTEND: return "']]>' is not allowed in text";
    case WC_E_MOREDATA: return "Data after the root element";
    case NC_E_QNAMECHARACTER:
    case NC_E_QNAMECOLON:
    case NC_E_NAMECOLON: return "Illegal qualified name";
    case NC_E_UNDECLAREDPREFIX: return "Undeclared namespace prefix";
    case NC_E_EMPTYURI: return "Empty namespace name";
    case NC_E_XMLPREFIXRESERVED:
    case NC_E_XMLNSPREFIXRESERVED:
    case NC_E_XMLURIRESERVED:
    case NC_E_XMLNSURIRESERVED: return "Reserved namespace prefix or name";
    case SC_E_MAXELEMENTDEPTH: return "Elements are nested too deeply";
    case SC_E_MAXENTITYEXPANSION: return "Entity expansion limit exceeded";
    default: break;
  }
  char text[64];
  std::snprintf(text, sizeof text, "XML parser error 0x%08lX", result);
  return text;
}

// Line number `line` (from 1) of the UTF-8 text, quoted; lines end at CR LF, a lone CR or a
// lone LF.
std::string LineOfText(std::string_view text, long line) {
  if (line < 1) return {};
  std::size_t start = 0;
  for (long current = 1; current < line; ++current) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) return {};
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return QuoteLine(text.substr(start));
}

// The file's bytes as UTF-8 for quoting a line: UTF-16 by its byte-order mark (or its first
// "<"), anything else as it stands.
std::string FileTextForQuoting(const std::string& bytes) {
  const auto utf16 = [&bytes](std::size_t from, bool big_endian) {
    std::wstring wide;
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2) {
      const unsigned char a = static_cast<unsigned char>(bytes[i]);
      const unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
      wide += static_cast<wchar_t>(big_endian ? (a << 8) | b : (b << 8) | a);
    }
    return Utf8(wide.data(), static_cast<UINT>(wide.size()));
  };
  if (bytes.starts_with("\xFF\xFE")) return utf16(2, false);
  if (bytes.starts_with("\xFE\xFF")) return utf16(2, true);
  if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == '\0') return utf16(0, false);
  if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] == '<') return utf16(0, true);
  if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
  return bytes;
}

// The 8-bit encodings a Turkish or Western document may declare, and their code pages. XmlLite
// builds differ in the names they know (wine's knows only UTF-8 and UTF-16), so a file that
// declares one of these is decoded here and handed over as UTF-8.
UINT CodePageOfEncodingName(std::string name) {
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  static const struct {
    const char* name;
    UINT code_page;
  } kNames[] = {
      {"windows-1254", 1254}, {"cp1254", 1254},         {"iso-8859-9", 28599}, {"latin5", 28599},
      {"windows-1252", 1252}, {"cp1252", 1252},         {"iso-8859-1", 28591}, {"latin1", 28591},
      {"iso-8859-15", 28605}, {"us-ascii", 20127},      {"ascii", 20127},
  };
  for (const auto& entry : kNames) {
    if (name == entry.name) return entry.code_page;
  }
  return 0;
}

// Where the value of the encoding declaration stands in a text that starts with the XML
// declaration: [first, last) of the name between its quotes; nothing when there is none.
std::optional<std::pair<std::size_t, std::size_t>> DeclaredEncoding(std::string_view text) {
  if (!text.starts_with("<?xml")) return std::nullopt;
  const std::size_t end = text.find("?>");
  if (end == std::string_view::npos) return std::nullopt;
  const std::size_t key = text.substr(0, end).find("encoding");
  if (key == std::string_view::npos) return std::nullopt;
  const std::size_t open = text.find_first_of("\"'", key);
  if (open >= end) return std::nullopt;
  const std::size_t close = text.find(text[open], open + 1);
  if (close >= end) return std::nullopt;
  return std::make_pair(open + 1, close);
}

// References to entities other than the five predefined ones and character references,
// found in the bytes as they pass to the parser. Without a DTD no other entity exists, and a
// reference to one must fail the load; some XmlLite builds (wine's) pass it through as text
// instead. Works on the code units of the input: bytes, or 16-bit units of UTF-16.
class EntityReferenceCheck {
 public:
  void Feed(const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size && !failed_; ++i) {
      if (unit_size_ == 0) {
        DetectUnitSize(bytes[i]);
        continue;
      }
      if (unit_size_ == 1) {
        Take(bytes[i]);
        continue;
      }
      partial_[partial_count_++] = bytes[i];
      if (partial_count_ == 2) {
        partial_count_ = 0;
        Take(big_endian_ ? (partial_[0] << 8) | partial_[1] : (partial_[1] << 8) | partial_[0]);
      }
    }
  }

  bool failed() const { return failed_; }
  long line() const { return failure_line_; }

 private:
  enum class State { Text, Markup, Comment, CData, Instruction };

  // The first two bytes tell UTF-16 (by its mark or its first "<") from byte encodings.
  void DetectUnitSize(unsigned char byte) {
    head_[head_count_++] = byte;
    if (head_count_ < 2) return;
    const bool little = (head_[0] == 0xFF && head_[1] == 0xFE) || (head_[0] == '<' && head_[1] == 0);
    const bool big = (head_[0] == 0xFE && head_[1] == 0xFF) || (head_[0] == 0 && head_[1] == '<');
    if (little || big) {
      unit_size_ = 2;
      big_endian_ = big;
      if (head_[0] == '<' || head_[1] == '<') Take('<');
    } else {
      unit_size_ = 1;
      Take(head_[0]);
      Take(head_[1]);
    }
  }

  bool Ends(std::string_view tail) const { return recent_.ends_with(tail); }

  void Take(unsigned unit) {
    const char c = unit < 0x80 ? static_cast<char>(unit) : 'x';  // any other character reads as a letter
    if (c == '\n') {
      if (previous_ != '\r') ++line_;
    } else if (c == '\r') {
      ++line_;
    }
    previous_ = c;
    recent_ += c;
    if (recent_.size() > 16) recent_.erase(0, recent_.size() - 9);

    if (in_reference_) {
      if (c == ';') {
        in_reference_ = false;
        const bool known = reference_.starts_with("#") || reference_ == "amp" || reference_ == "lt" ||
                           reference_ == "gt" || reference_ == "quot" || reference_ == "apos";
        if (!known) {
          failed_ = true;
          failure_line_ = line_;
        }
      } else if (c == '<' || c == '&' || c == ' ' || c == '"' || c == '\'' || c == '>' || reference_.size() > 64) {
        in_reference_ = false;  // not a reference at all: the parser says so
      } else {
        reference_ += c;
        return;
      }
    }
    switch (state_) {
      case State::Text:
        if (c == '<') {
          state_ = State::Markup;
          quote_ = 0;
        } else if (c == '&') {
          StartReference();
        }
        break;
      case State::Markup:
        if (quote_ != 0) {
          if (c == quote_) quote_ = 0;
          else if (c == '&') StartReference();
        } else if (Ends("<!--")) {
          state_ = State::Comment;
        } else if (Ends("<![CDATA[")) {
          state_ = State::CData;
        } else if (Ends("<?")) {
          state_ = State::Instruction;
        } else if (c == '"' || c == '\'') {
          quote_ = c;
        } else if (c == '>') {
          state_ = State::Text;
        }
        break;
      case State::Comment:
        if (Ends("-->")) state_ = State::Text;
        break;
      case State::CData:
        if (Ends("]]>")) state_ = State::Text;
        break;
      case State::Instruction:
        if (Ends("?>")) state_ = State::Text;
        break;
    }
  }

  void StartReference() {
    in_reference_ = true;
    reference_.clear();
  }

  int unit_size_ = 0;
  bool big_endian_ = false;
  unsigned char head_[2] = {};
  int head_count_ = 0;
  unsigned char partial_[2] = {};
  int partial_count_ = 0;
  State state_ = State::Text;
  char quote_ = 0;
  char previous_ = 0;
  std::string recent_;
  bool in_reference_ = false;
  std::string reference_;
  long line_ = 1;
  bool failed_ = false;
  long failure_line_ = 0;
};

// The bytes the reader pulls: a text in memory or an open file. A stack object: the reader
// that holds it is released before it goes. COM interfaces have no virtual destructor by
// design; nothing deletes this object through one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class InputStream : public ISequentialStream {
 public:
  explicit InputStream(std::string_view text) : text_(text) {}
  explicit InputStream(ReadOnlyFile& file) : file_(&file) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_ISequentialStream)) {
      *object = static_cast<ISequentialStream*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  // Fills the whole buffer unless the input ends first (S_FALSE then).
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
    unsigned char* out = static_cast<unsigned char*>(buffer);
    std::size_t got = 0;
    try {
      if (file_ != nullptr && !sniffed_) Sniff();
      while (got < size) {
        if (decoded_used_ < decoded_.size()) {
          const std::size_t part = std::min<std::size_t>(size - got, decoded_.size() - decoded_used_);
          std::memcpy(out + got, decoded_.data() + decoded_used_, part);
          decoded_used_ += part;
          got += part;
          continue;
        }
        decoded_.clear();
        decoded_used_ = 0;
        if (code_page_ != 0) {
          if (file_ended_) break;
          DecodeMore();
        } else if (file_ != nullptr) {
          if (!file_ended_) got += file_->Read(out + got, size - got);
          break;
        } else {
          const std::size_t part = std::min<std::size_t>(size - got, text_.size());
          std::memcpy(out + got, text_.data(), part);
          text_.remove_prefix(part);
          got += part;
          break;
        }
      }
    } catch (const Error& error) {
      failure_ = error.what();
      if (read != nullptr) *read = 0;
      return STG_E_READFAULT;
    }
    entities_.Feed(out, got);
    if (read != nullptr) *read = static_cast<ULONG>(got);
    return got < size ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }

  // The words of a failed file read, when one failed.
  const std::optional<std::string>& failure() const { return failure_; }
  const EntityReferenceCheck& entities() const { return entities_; }

 private:
  // Reads the head of the file. A declaration of an 8-bit encoding this reader decodes itself
  // turns the stream into a decoder to UTF-8, with the declaration saying UTF-8; any other head
  // is handed over unchanged.
  void Sniff() {
    sniffed_ = true;
    std::string head(512, '\0');
    head.resize(file_->Read(reinterpret_cast<unsigned char*>(head.data()), head.size()));
    if (head.size() < 512) file_ended_ = true;
    const auto declared = DeclaredEncoding(head);
    if (declared) code_page_ = CodePageOfEncodingName(head.substr(declared->first, declared->second - declared->first));
    if (code_page_ == 0) {
      decoded_ = std::move(head);
      return;
    }
    head.replace(declared->first, declared->second - declared->first, "UTF-8");
    Decode(head);
  }

  void DecodeMore() {
    std::string raw(64 * 1024, '\0');
    raw.resize(file_->Read(reinterpret_cast<unsigned char*>(raw.data()), raw.size()));
    if (raw.empty()) {
      file_ended_ = true;
      return;
    }
    Decode(raw);
  }

  // Each byte of an 8-bit code page is one character, so blocks decode on their own.
  void Decode(const std::string& raw) {
    if (raw.empty()) return;
    const int size = static_cast<int>(raw.size());
    const int length = MultiByteToWideChar(code_page_, 0, raw.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(code_page_, 0, raw.data(), size, wide.data(), length);
    decoded_ += Utf8(wide.data(), static_cast<UINT>(wide.size()));
  }

 public:

 private:
  std::string_view text_;
  ReadOnlyFile* file_ = nullptr;
  std::optional<std::string> failure_;
  EntityReferenceCheck entities_;
  bool sniffed_ = false;
  bool file_ended_ = false;
  UINT code_page_ = 0;       // the 8-bit code page decoded here, 0 when the parser decodes
  std::string decoded_;      // bytes ready for the parser
  std::size_t decoded_used_ = 0;
};
#pragma GCC diagnostic pop

template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  T** out() { return &pointer_; }
  T* operator->() const { return pointer_; }
  T* get() const { return pointer_; }

 private:
  T* pointer_ = nullptr;
};

// A failure of the load: the reason and the line it was found on.
struct LoadFailure {
  std::string reason;
  long line = 0;
};

// The tree under construction: the open elements, and text waiting to be joined with the
// text that follows it.
class TreeBuilder {
 public:
  // Text and white space seen in a row are one node; white space alone is none.
  void AddText(std::string text) { pending_text_ += text; }

  void AddLeaf(XmlNodeKind kind, std::string name, std::string value) {
    FlushText();
    if (open_.empty()) return;  // comments and instructions outside the root are passed over
    XmlNode leaf;
    leaf.kind = kind;
    leaf.local_name = name;
    leaf.qualified_name = std::move(name);
    leaf.value = std::move(value);
    open_.back()->children.push_back(std::move(leaf));
  }

  // Returns false when this would be a second root element.
  bool OpenElement(XmlNode element) {
    FlushText();
    if (open_.empty()) {
      if (has_root_) return false;
      has_root_ = true;
      root_ = std::move(element);
      open_.push_back(&root_);
      return true;
    }
    std::vector<XmlNode>& siblings = open_.back()->children;
    siblings.push_back(std::move(element));
    open_.push_back(&siblings.back());
    return true;
  }

  void CloseElement() {
    FlushText();
    if (!open_.empty()) open_.pop_back();
  }

  std::size_t Depth() const { return open_.size(); }
  bool HasRoot() const { return has_root_; }
  XmlNode TakeRoot() { return std::move(root_); }

 private:
  void FlushText() {
    std::string text = std::move(pending_text_);
    pending_text_.clear();
    if (open_.empty()) return;
    const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
    if (blank) return;
    XmlNode node;
    node.kind = XmlNodeKind::Text;
    node.value = std::move(text);
    open_.back()->children.push_back(std::move(node));
  }

  XmlNode root_;
  bool has_root_ = false;
  std::vector<XmlNode*> open_;  // a child is never added below a closed element, so these stay put
  std::string pending_text_;
};

// Lines count from 1: a failure before the parser has read anything is on line 1.
long LineOf(IXmlReader* reader) {
  UINT line = 0;
  return SUCCEEDED(reader->GetLineNumber(&line)) && line > 0 ? static_cast<long>(line) : 1;
}

// Whether every prefixed attribute of the current element has its namespace declared. Leaves
// the reader on the element.
bool AttributePrefixesDeclared(IXmlReader* reader) {
  bool declared = true;
  for (HRESULT at = reader->MoveToFirstAttribute(); at == S_OK && declared; at = reader->MoveToNextAttribute()) {
    const wchar_t* prefix = nullptr;
    UINT prefix_length = 0;
    const wchar_t* uri = nullptr;
    UINT uri_length = 0;
    if (SUCCEEDED(reader->GetPrefix(&prefix, &prefix_length)) && prefix_length > 0 &&
        std::wstring_view(prefix, prefix_length) != L"xmlns" && std::wstring_view(prefix, prefix_length) != L"xml" &&
        SUCCEEDED(reader->GetNamespaceUri(&uri, &uri_length)) && uri_length == 0) {
      declared = false;
    }
  }
  reader->MoveToElement();
  return declared;
}

// Walks the whole document into a tree, or says why it could not.
std::variant<XmlDocument, LoadFailure> Walk(IXmlReader* reader) {
  TreeBuilder tree;
  XmlNodeType type = XmlNodeType_None;
  HRESULT result = S_OK;
  while ((result = reader->Read(&type)) == S_OK) {
    const wchar_t* text = nullptr;
    UINT length = 0;
    switch (type) {
      case XmlNodeType_Element: {
        XmlNode element;
        element.kind = XmlNodeKind::Element;
        if (FAILED(reader->GetQualifiedName(&text, &length))) return LoadFailure{"Unreadable element name", LineOf(reader)};
        element.qualified_name = Utf8(text, length);
        if (FAILED(reader->GetLocalName(&text, &length))) return LoadFailure{"Unreadable element name", LineOf(reader)};
        element.local_name = Utf8(text, length);
        if (SUCCEEDED(reader->GetNamespaceUri(&text, &length))) element.namespace_uri = Utf8(text, length);
        const bool empty = reader->IsEmptyElement() != FALSE;
        // A prefix needs a declaration; some XmlLite builds (wine's) let an undeclared one pass.
        if (element.qualified_name.find(':') != std::string::npos && element.namespace_uri.empty()) {
          return LoadFailure{ReasonOf(NC_E_UNDECLAREDPREFIX), LineOf(reader)};
        }
        if (!AttributePrefixesDeclared(reader)) return LoadFailure{ReasonOf(NC_E_UNDECLAREDPREFIX), LineOf(reader)};
        if (tree.Depth() >= static_cast<std::size_t>(kMaxXmlDepth)) {
          return LoadFailure{"Elements are nested deeper than " + std::to_string(kMaxXmlDepth) + " levels", LineOf(reader)};
        }
        if (!tree.OpenElement(std::move(element))) return LoadFailure{ReasonOf(WC_E_ROOTELEMENT), LineOf(reader)};
        if (empty) tree.CloseElement();
        break;
      }
      case XmlNodeType_EndElement:
        tree.CloseElement();
        break;
      case XmlNodeType_Text:
      case XmlNodeType_Whitespace:
        if (FAILED(reader->GetValue(&text, &length))) return LoadFailure{"Unreadable text", LineOf(reader)};
        tree.AddText(Utf8(text, length));
        break;
      case XmlNodeType_CDATA:
      case XmlNodeType_Comment:
        if (FAILED(reader->GetValue(&text, &length))) return LoadFailure{"Unreadable text", LineOf(reader)};
        tree.AddLeaf(type == XmlNodeType_CDATA ? XmlNodeKind::CData : XmlNodeKind::Comment, "", Utf8(text, length));
        break;
      case XmlNodeType_ProcessingInstruction: {
        if (FAILED(reader->GetLocalName(&text, &length))) return LoadFailure{"Unreadable instruction", LineOf(reader)};
        std::string target = Utf8(text, length);
        if (FAILED(reader->GetValue(&text, &length))) return LoadFailure{"Unreadable instruction", LineOf(reader)};
        tree.AddLeaf(XmlNodeKind::ProcessingInstruction, std::move(target), Utf8(text, length));
        break;
      }
      case XmlNodeType_DocumentType:
        return LoadFailure{ReasonOf(WC_E_DTDPROHIBITED), LineOf(reader)};
      default:
        break;  // the XML declaration; attributes are not visited
    }
  }
  if (FAILED(result)) return LoadFailure{ReasonOf(static_cast<unsigned long>(result)), LineOf(reader)};
  if (!tree.HasRoot()) return LoadFailure{"The document has no root element", LineOf(reader)};
  if (tree.Depth() != 0) return LoadFailure{ReasonOf(MX_E_INPUTEND), LineOf(reader)};
  return XmlDocument{tree.TakeRoot()};
}

// A reader closed to the outside: a DOCTYPE fails the load before any of its declarations is
// read, and nothing is ever resolved outside the document.
std::variant<XmlDocument, LoadFailure> Parse(InputStream& stream, bool force_utf8) {
  ComRef<IXmlReader> reader;
  HRESULT result = CreateXmlReader(kXmlReaderInterface, reinterpret_cast<void**>(reader.out()), nullptr);
  if (FAILED(result)) return LoadFailure{"The XML parser is not available (" + ReasonOf(static_cast<unsigned long>(result)) + ")", 0};
  reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
  reader->SetProperty(XmlReaderProperty_XmlResolver, 0);
  // Our own limit gives the message; the parser's stays above it (its default is lower in
  // some builds).
  reader->SetProperty(XmlReaderProperty_MaxElementDepth, kMaxXmlDepth + 2);
  ComRef<IUnknown> input;
  if (force_utf8) {
    // Text already decoded: an encoding declaration in it plays no part.
    result = CreateXmlReaderInputWithEncodingName(&stream, nullptr, L"utf-8", FALSE, nullptr, input.out());
    if (FAILED(result)) return LoadFailure{ReasonOf(static_cast<unsigned long>(result)), 0};
    result = reader->SetInput(input.get());
  } else {
    // The encoding by the XML rules: byte-order mark, else the declaration, else UTF-8.
    result = reader->SetInput(&stream);
  }
  if (FAILED(result)) return LoadFailure{ReasonOf(static_cast<unsigned long>(result)), 0};
  std::variant<XmlDocument, LoadFailure> outcome = Walk(reader.get());
  reader->SetInput(nullptr);  // lets go of the stream before it goes
  const EntityReferenceCheck& entities = stream.entities();
  if (entities.failed()) {
    const LoadFailure* failure = std::get_if<LoadFailure>(&outcome);
    if (failure == nullptr || entities.line() < failure->line) {
      return LoadFailure{ReasonOf(WC_E_UNDECLAREDENTITY), entities.line()};
    }
  }
  return outcome;
}

}  // namespace

XmlDocument LoadXmlFile(const std::string& path) {
  std::optional<ReadOnlyFile> file;
  try {
    file.emplace(path);
  } catch (const FileOpenError& error) {
    throw XmlError(LoadMessage("Cannot read \"" + path + "\": " + SystemMessage(error.code()), 0, ""));
  }
  // The reader pulls the file in blocks as it goes: the file is never held whole beside its tree.
  InputStream stream(*file);
  std::variant<XmlDocument, LoadFailure> outcome = Parse(stream, false);
  if (XmlDocument* document = std::get_if<XmlDocument>(&outcome)) return std::move(*document);
  LoadFailure failure = std::get<LoadFailure>(std::move(outcome));
  if (stream.failure()) throw XmlError(LoadMessage(*stream.failure(), 0, ""));
  // Only a failed load reads the file a second time, to quote the offending line.
  std::string line_text;
  try {
    ReadOnlyFile again(path);
    line_text = LineOfText(FileTextForQuoting(again.ReadRest()), failure.line);
  } catch (const Error&) {
  }
  throw XmlError(LoadMessage(failure.reason, failure.line, line_text));
}

XmlDocument LoadXmlText(std::string_view utf8_text) {
  // The text is UTF-8 whatever its declaration says. The parser is told so, but some XmlLite
  // builds (wine's) still judge the declared name, so a copy declaring UTF-8 is read instead.
  std::string redeclared;
  if (const auto declared = DeclaredEncoding(utf8_text.substr(0, 512))) {
    redeclared = std::string(utf8_text.substr(0, declared->first)) + "UTF-8" +
                 std::string(utf8_text.substr(declared->second));
  }
  InputStream stream(redeclared.empty() ? utf8_text : std::string_view(redeclared));
  std::variant<XmlDocument, LoadFailure> outcome = Parse(stream, true);
  if (XmlDocument* document = std::get_if<XmlDocument>(&outcome)) return std::move(*document);
  const LoadFailure& failure = std::get<LoadFailure>(outcome);
  throw XmlError(LoadMessage(failure.reason, failure.line, LineOfText(utf8_text, failure.line)));
}

}  // namespace dazizud
