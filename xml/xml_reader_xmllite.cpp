// The XML reader on Windows: XmlLite's pull reader walks the document once and feeds an event
// sink (our tree builder, or a sink that keeps less) as it goes; values are read in chunks, so
// this file never holds a whole large text. No XmlLite type leaves this file.
#include <windows.h>
#include <objbase.h>
#include <wrl/client.h>
#include <xmllite.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/errors.h"
#include "platform/read_only_file.h"
#include "platform/wide_text_win32.h"
#include "xml/document_file.h"
#include "xml/line_of_file_win32.h"
#include "xml/load_message.h"
#include "xml/xml_errors.h"
#include "xml/xml_reader.h"
#include "xml/xml_tree_builder.h"
#include "xml/xmllite_wine_compensation.h"

namespace dazizud {

namespace {

// IID_IXmlReader: mingw-w64 declares it but has no library that defines it.
constexpr GUID kXmlReaderInterface = {0x7279fc81, 0x709d, 0x4095, {0xb6, 0x3d, 0x69, 0xfe, 0x4b, 0x0d, 0x90, 0x30}};

std::string Utf8(const wchar_t* text, UINT length) {
  if (text == nullptr || length == 0) return {};
  return Utf8Text(std::wstring_view(text, length));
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

// The bytes of a text in memory.
class TextSource : public XmlByteSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    const std::size_t part = std::min(size, text_.size());
    std::memcpy(buffer, text_.data(), part);
    text_.remove_prefix(part);
    return part;
  }

 private:
  std::string_view text_;
};

// The bytes of an open file, read as the parse goes.
class FileSource : public XmlByteSource {
 public:
  explicit FileSource(ReadOnlyFile& file) : file_(file) {}
  std::size_t Read(unsigned char* buffer, std::size_t size) override { return file_.Read(buffer, size); }

 private:
  ReadOnlyFile& file_;
};

// The stream the reader pulls: the input made plain for it (xml/xmllite_wine_compensation.h).
// A stack object: the reader that holds it is released before it goes. COM interfaces have
// no virtual destructor by design; nothing deletes this object through one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class InputStream : public ISequentialStream {
 public:
  InputStream(XmlByteSource& source, bool text_is_utf8) : input_(source, text_is_utf8) {}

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

  // Gives what the input has (a buffer's worth unless a character would be cut or the input
  // ends); S_FALSE with nothing at the end. Input that is not in its encoding ends here too;
  // the load then reports that fault.
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
    std::size_t got = 0;
    try {
      got = input_.Read(static_cast<unsigned char*>(buffer), size);
    } catch (const Error& error) {
      Failed(error.what());
      if (read != nullptr) *read = 0;
      return STG_E_READFAULT;
    }
    if (read != nullptr) *read = static_cast<ULONG>(got);
    return got == 0 && size > 0 ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }

  // The words of a failed file read, when one failed.
  const std::optional<std::string>& failure() const { return failure_; }
  XmlLiteInput& input() { return input_; }
  void Failed(std::string words) { failure_ = std::move(words); }

 private:
  XmlLiteInput input_;
  std::optional<std::string> failure_;
};
#pragma GCC diagnostic pop

// A failure of the load: the reason and the line it was found on.
struct LoadFailure {
  std::string reason;
  long line = 0;
  XmlFailureKind kind = XmlFailureKind::kMalformed;
};

XmlFailureKind KindOf(unsigned long result) {
  switch (result) {
    case WC_E_DECLDOCTYPE:
    case WC_E_DTDPROHIBITED: return XmlFailureKind::kDocumentType;
    case SC_E_MAXELEMENTDEPTH: return XmlFailureKind::kTooDeep;
    default: return XmlFailureKind::kMalformed;
  }
}

// XmlLite's failures come as HRESULTs and as the constants of its header.
LoadFailure ParserFailure(unsigned long code, long line) { return LoadFailure{ReasonOf(code), line, KindOf(code)}; }

// Lines count from 1: a failure before the parser has read anything is on line 1.
long LineOf(IXmlReader* reader) {
  UINT line = 0;
  return SUCCEEDED(reader->GetLineNumber(&line)) && line > 0 ? static_cast<long>(line) : 1;
}

// The value of the node the reader stands on, in UTF-8 pieces of at most a chunk each: the
// reader hands it over in chunks (ReadValueChunk), so no whole value is ever held here, however
// large. A surrogate pair that a chunk's end would cut waits for the next chunk, so each piece
// is whole UTF-8.
class ValueChunks {
 public:
  // Hands each piece to deliver (a value may come in none); S_OK once the value is read, else
  // the reader's failure.
  template <typename Deliver>
  HRESULT Read(IXmlReader* reader, Deliver deliver) {
    UINT carried = 0;  // a high surrogate kept from the chunk before, at buffer_[0]
    for (;;) {
      UINT read = 0;
      const HRESULT result = reader->ReadValueChunk(buffer_.data() + carried, kChunkCharacters, &read);
      if (FAILED(result)) return result;
      if (result == S_FALSE || read == 0) break;
      const UINT filled = carried + read;
      const wchar_t last = buffer_[filled - 1];
      carried = last >= 0xD800 && last <= 0xDBFF ? 1 : 0;
      deliver(std::string_view(Utf8Text(std::wstring_view(buffer_.data(), filled - carried))));
      if (carried != 0) buffer_[0] = last;
    }
    // A high surrogate that nothing follows (no XML character): as a whole value would be
    // converted.
    if (carried != 0) deliver(std::string_view(Utf8Text(std::wstring_view(buffer_.data(), 1))));
    return S_OK;
  }

 private:
  static constexpr UINT kChunkCharacters = 16 * 1024;
  std::wstring buffer_ = std::wstring(kChunkCharacters + 1, L'\0');
};

// A value the reader could not hand over: the stream never pauses, so a pause is a document
// cut short.
LoadFailure ValueFailure(HRESULT result, IXmlReader* reader) {
  if (result == E_PENDING) return ParserFailure(MX_E_INPUTEND, LineOf(reader));
  return ParserFailure(static_cast<unsigned long>(result), LineOf(reader));
}

// Walks the whole document into the sink, or says why it could not. Every read either moves
// the reader on or ends the walk with a failure (xml/xmllite_wine_compensation.h tells how a
// reader can stand still at a document cut short); the checks count nodes, however many
// chunks a value comes in.
std::optional<LoadFailure> Walk(IXmlReader* reader, const XmlLiteInput& input, XmlEventSink& sink) {
  NodeProgress progress;
  ValueChunks values;
  XmlNodeType type = XmlNodeType_None;
  HRESULT result = S_OK;
  std::size_t reads = 0;
  while ((result = reader->Read(&type)) == S_OK) {
    // Each node takes at least one byte of the input, so more nodes than bytes is a reader
    // that stands still, whatever the nodes look like.
    if (++reads > input.delivered() + 1) return ParserFailure(MX_E_INPUTEND, LineOf(reader));
    UINT line = 0;
    UINT column = 0;
    reader->GetLineNumber(&line);
    reader->GetLinePosition(&column);
    if (!progress.Advances(type, type == XmlNodeType_Element && reader->IsEmptyElement() != FALSE, line, column)) {
      return ParserFailure(MX_E_INPUTEND, LineOf(reader));
    }
    const wchar_t* text = nullptr;
    UINT length = 0;
    switch (type) {
      case XmlNodeType_Element: {
        if (FAILED(reader->GetQualifiedName(&text, &length))) return LoadFailure{"Unreadable element name", LineOf(reader)};
        std::string qualified_name = Utf8(text, length);
        if (FAILED(reader->GetLocalName(&text, &length))) return LoadFailure{"Unreadable element name", LineOf(reader)};
        std::string local_name = Utf8(text, length);
        std::string namespace_uri;
        if (SUCCEEDED(reader->GetNamespaceUri(&text, &length))) namespace_uri = Utf8(text, length);
        const bool empty = reader->IsEmptyElement() != FALSE;
        if (const auto unsound = UnsoundNames(reader)) return ParserFailure(*unsound, LineOf(reader));
        if (auto refusal = sink.StartElement(qualified_name, local_name, namespace_uri)) {
          return LoadFailure{std::move(refusal->reason), LineOf(reader), refusal->kind};
        }
        if (empty) sink.EndElement();
        break;
      }
      case XmlNodeType_EndElement:
        sink.EndElement();
        break;
      case XmlNodeType_Text:
      case XmlNodeType_Whitespace:
        result = values.Read(reader, [&sink](std::string_view piece) { sink.AddText(piece); });
        if (FAILED(result)) return ValueFailure(result, reader);
        break;
      case XmlNodeType_CDATA:
        result = values.Read(reader, [&sink](std::string_view piece) { sink.AddCData(piece, false); });
        if (FAILED(result)) return ValueFailure(result, reader);
        sink.AddCData({}, true);
        break;
      case XmlNodeType_Comment:
        result = values.Read(reader, [&sink](std::string_view piece) { sink.AddComment(piece, false); });
        if (FAILED(result)) return ValueFailure(result, reader);
        sink.AddComment({}, true);
        break;
      case XmlNodeType_ProcessingInstruction: {
        if (FAILED(reader->GetLocalName(&text, &length))) return LoadFailure{"Unreadable instruction", LineOf(reader)};
        const std::string target = Utf8(text, length);
        result = values.Read(reader, [&sink, &target](std::string_view piece) {
          sink.AddProcessingInstruction(target, piece, false);
        });
        if (FAILED(result)) return ValueFailure(result, reader);
        sink.AddProcessingInstruction(target, {}, true);
        break;
      }
      case XmlNodeType_DocumentType:
        return ParserFailure(WC_E_DTDPROHIBITED, LineOf(reader));
      default:
        break;  // the XML declaration; attributes are not visited
    }
  }
  // The reader pauses only when its stream does, and this one never does.
  if (result == E_PENDING) return ParserFailure(MX_E_INPUTEND, LineOf(reader));
  if (FAILED(result)) return ParserFailure(static_cast<unsigned long>(result), LineOf(reader));
  if (!sink.has_root()) return LoadFailure{std::string(kNoRootElementReason), LineOf(reader)};
  if (sink.depth() != 0 || !input.EndsWithMarkupClose()) return ParserFailure(MX_E_INPUTEND, LineOf(reader));
  return std::nullopt;
}

// A reader closed to the outside: a DOCTYPE fails the load before any of its declarations is
// read, and nothing is ever resolved outside the document.
std::optional<LoadFailure> Parse(InputStream& stream, bool text_is_utf8, XmlEventSink& sink) {
  try {
    if (stream.input().CannotHoldAnElement()) {
      if (const auto& fault = stream.input().fault()) return LoadFailure{fault->reason, fault->line};
      return LoadFailure{std::string(kNoRootElementReason), 1};
    }
  } catch (const Error& error) {
    stream.Failed(error.what());
    return LoadFailure{error.what(), 0, XmlFailureKind::kUnreadable};
  }
  Microsoft::WRL::ComPtr<IXmlReader> reader;
  HRESULT result = CreateXmlReader(kXmlReaderInterface, reinterpret_cast<void**>(reader.GetAddressOf()), nullptr);
  if (FAILED(result)) {
    return LoadFailure{"The XML parser is not available (" + ReasonOf(static_cast<unsigned long>(result)) + ")", 0,
                       XmlFailureKind::kUnreadable};
  }
  reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
  reader->SetProperty(XmlReaderProperty_XmlResolver, 0);
  // Our own limit gives the message; the parser's stays above it (its default is lower in
  // some builds).
  reader->SetProperty(XmlReaderProperty_MaxElementDepth, kMaxXmlDepth + 2);
  Microsoft::WRL::ComPtr<IUnknown> input;
  if (text_is_utf8) {
    // Text already decoded: an encoding declaration in it plays no part.
    result = CreateXmlReaderInputWithEncodingName(&stream, nullptr, L"utf-8", FALSE, nullptr, input.GetAddressOf());
    if (FAILED(result)) return ParserFailure(static_cast<unsigned long>(result), 0);
    result = reader->SetInput(input.Get());
  } else {
    // The stream hands over UTF-8 whatever the file's encoding (its declaration says so).
    result = reader->SetInput(&stream);
  }
  if (FAILED(result)) return ParserFailure(static_cast<unsigned long>(result), 0);
  std::optional<LoadFailure> outcome = Walk(reader.Get(), stream.input(), sink);
  reader->SetInput(nullptr);  // lets go of the stream before it goes
  // A fault the parser never reached (it stopped at its own, earlier one) is not the cause.
  const LoadFailure* failure = outcome ? &*outcome : nullptr;
  const auto earlier = [failure](long line) { return failure == nullptr || line <= failure->line; };
  if (const auto& fault = stream.input().fault(); fault && earlier(fault->line)) {
    return LoadFailure{fault->reason, fault->line};
  }
  const EntityReferenceCheck& entities = stream.input().entities();
  if (entities.failed() && (failure == nullptr || entities.line() < failure->line)) {
    if (entities.beyond_basic_plane()) {
      return LoadFailure{"Character references beyond U+FFFF are not supported", entities.line()};
    }
    return ParserFailure(entities.code(), entities.line());
  }
  return outcome;
}

}  // namespace

void ReadXmlFile(const std::string& path, XmlEventSink& sink) {
  const std::unique_ptr<ReadOnlyFile> file = OpenDocumentFile(path);
  // The reader pulls the file in blocks as it goes: the file is never held whole.
  FileSource source(*file);
  InputStream stream(source, false);
  const std::optional<LoadFailure> failure = Parse(stream, false, sink);
  if (!failure) return;
  if (stream.failure()) throw XmlError(LoadMessage(*stream.failure(), 0, ""), XmlFailureKind::kUnreadable);
  // Only a failed load reads the file a second time, up to the offending line, to quote it.
  std::string line_text;
  try {
    ReadOnlyFile again(path);
    line_text = QuoteLineOfFile(again, failure->line);
  } catch (const Error&) {
  }
  throw XmlError(LoadMessage(failure->reason, failure->line, line_text), failure->kind);
}

XmlDocument LoadXmlFile(const std::string& path) {
  XmlTreeBuilder tree;
  ReadXmlFile(path, tree);
  return tree.TakeDocument();
}

XmlDocument LoadXmlText(std::string_view utf8_text) {
  TextSource source(utf8_text);
  InputStream stream(source, true);
  XmlTreeBuilder tree;
  const std::optional<LoadFailure> failure = Parse(stream, true, tree);
  if (!failure) return tree.TakeDocument();
  throw XmlError(LoadMessage(failure->reason, failure->line, LineOfText(utf8_text, failure->line)), failure->kind);
}

}  // namespace dazizud
