#include "xml/xmllite_wine_compensation.h"

#include <windows.h>
#include <xmllite.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

namespace dazizud {

namespace {

constexpr std::size_t kHeadBytes = 512;
constexpr std::size_t kBlockBytes = 64 * 1024;

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower;
}

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where the value of the encoding declaration stands in a text that starts with the XML
// declaration: [first, last) of the name between its quotes; nothing when there is none.
std::optional<std::pair<std::size_t, std::size_t>> DeclaredEncoding(std::string_view text) {
  if (!text.starts_with("<?xml") || text.size() < 6 || !IsXmlBlank(text[5])) return std::nullopt;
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

// The 8-bit encodings a Turkish or Western document may declare, and their code pages.
unsigned CodePageOfEncodingName(const std::string& lower_name) {
  static const struct {
    const char* name;
    unsigned code_page;
  } kNames[] = {
      {"windows-1254", 1254}, {"cp1254", 1254}, {"iso-8859-9", 28599}, {"latin5", 28599},
      {"windows-1252", 1252}, {"cp1252", 1252}, {"iso-8859-1", 28591}, {"latin1", 28591},
      {"iso-8859-15", 28605}, {"us-ascii", 20127}, {"ascii", 20127},
  };
  for (const auto& entry : kNames) {
    if (lower_name == entry.name) return entry.code_page;
  }
  return 0;
}

void AppendUtf8(std::string& out, unsigned code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// The length of the UTF-8 sequence starting at text[0] when it is a whole, valid one; 0 when
// it is invalid; -1 when it is valid so far but cut off by the end of text.
int Utf8SequenceLength(std::string_view text) {
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  int length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= text.size()) return -1;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

// Whether the code point is a character XML admits.
bool IsXmlCharacter(unsigned long c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The character "#123" or "#x1F" stands for: digits of their base only, a character XML
// admits; 0 for anything else.
unsigned long CharacterReferenceValue(std::string_view reference) {
  const bool hex = reference.starts_with("#x");
  const std::string_view digits = reference.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return 0;
  unsigned long value = 0;
  for (const char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return 0;
    value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
  }
  return IsXmlCharacter(value) ? value : 0;
}

// Where the first character XML does not admit stands in valid UTF-8: a control character
// other than tab, line feed and carriage return, U+FFFE or U+FFFF; npos when there is none.
std::size_t FirstIllegalCharacter(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return i;
    if (c == 0xEF && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(utf8[i + 2]) & 0xFE) == 0xBE) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::string Utf8Of(const wchar_t* text, UINT length) {
  std::string out;
  for (UINT i = 0; i < length; ++i) AppendUtf8(out, static_cast<unsigned>(text[i]));  // names: no surrogates matter
  return out;
}

}  // namespace

// --- EntityReferenceCheck -------------------------------------------------------------------

void EntityReferenceCheck::Feed(std::string_view utf8) {
  for (const char c : utf8) {
    if (failed_) return;
    Take(static_cast<unsigned char>(c) < 0x80 ? c : 'x');  // any other character reads as a letter
  }
}

void EntityReferenceCheck::Take(char c) {
  const auto ends = [this](std::string_view tail) { return recent_.ends_with(tail); };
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
      const bool known = reference_ == "amp" || reference_ == "lt" || reference_ == "gt" || reference_ == "quot" ||
                         reference_ == "apos";
      if (reference_.starts_with("#")) {
        const unsigned long value = CharacterReferenceValue(reference_);
        if (value == 0 || value > 0xFFFF) {
          failed_ = true;
          failure_line_ = line_;
          code_ = WC_E_XMLCHARACTER;
          beyond_basic_plane_ = value > 0xFFFF;
        }
      } else if (!known) {
        failed_ = true;
        failure_line_ = line_;
        code_ = WC_E_UNDECLAREDENTITY;
      }
    } else if (c == '<' || c == '&' || c == ' ' || c == '"' || c == '\'' || c == '>' || reference_.size() > 64) {
      in_reference_ = false;  // not a reference at all: the parser says so
    } else {
      reference_ += c;
      return;
    }
  }
  switch (state_) {
    case State::kText:
      if (c == '<') {
        state_ = State::kMarkup;
        quote_ = 0;
      } else if (c == '&') {
        StartReference();
      }
      break;
    case State::kMarkup:
      if (quote_ != 0) {
        if (c == quote_) quote_ = 0;
        else if (c == '&') StartReference();
      } else if (ends("<!--")) {
        state_ = State::kComment;
      } else if (ends("<![CDATA[")) {
        state_ = State::kCData;
      } else if (ends("<?")) {
        state_ = State::kInstruction;
      } else if (c == '"' || c == '\'') {
        quote_ = c;
      } else if (c == '>') {
        state_ = State::kText;
      }
      break;
    case State::kComment:
      if (ends("-->")) state_ = State::kText;
      break;
    case State::kCData:
      if (ends("]]>")) state_ = State::kText;
      break;
    case State::kInstruction:
      if (ends("?>")) state_ = State::kText;
      break;
  }
}

void EntityReferenceCheck::StartReference() {
  in_reference_ = true;
  reference_.clear();
}

// --- XmlLiteInput ---------------------------------------------------------------------------

XmlLiteInput::XmlLiteInput(XmlByteSource& source, bool text_is_utf8) : source_(source), text_is_utf8_(text_is_utf8) {}

std::size_t XmlLiteInput::Read(unsigned char* out, std::size_t size) {
  if (!started_) Start();
  while (ready_.size() - ready_used_ < size && !fault_) {
    ready_.erase(0, ready_used_);
    ready_used_ = 0;
    if (!Refill()) break;
  }
  const std::size_t available = ready_.size() - ready_used_;
  std::size_t got = std::min(size, available);
  // wine's parser garbles the text around the end of a read that ends on a byte of a
  // character beyond ASCII, even a whole one (U+FFFD, lost or shifted bytes, syntax errors),
  // so every read but the last ends on an ASCII byte. A run of non-ASCII characters longer
  // than the buffer cannot; it is cut between two characters at least.
  const bool more_follows = got < available || (!fault_ && !(source_ended_ && carried_.empty()));
  if (more_follows && got > 0) {
    const char* const start = ready_.data() + ready_used_;
    std::size_t end = got;
    while (end > 0 && static_cast<unsigned char>(start[end - 1]) >= 0x80) --end;
    if (end == 0) {
      end = got;
      while (end > 0 && (static_cast<unsigned char>(start[end - 1]) & 0xC0) == 0x80) --end;
      if (end > 0) --end;  // the lead byte of the character the buffer would cut
      if (Utf8SequenceLength(std::string_view(start + end, got - end)) > 0) end = got;
    }
    if (end > 0) got = end;
  }
  std::memcpy(out, ready_.data() + ready_used_, got);
  ready_used_ += got;
  const std::string_view given(reinterpret_cast<const char*>(out), got);
  entities_.Feed(given);
  for (auto c = given.rbegin(); c != given.rend(); ++c) {
    if (!IsXmlBlank(*c)) {
      last_significant_ = *c;
      break;
    }
  }
  delivered_ += got;
  return got;
}

namespace {

// Whether the text starts with an instruction (the XML declaration included) after which no
// "<" follows yet.
bool OnlyAnInstruction(std::string_view text) {
  if (!text.starts_with("<?")) return false;
  const std::size_t end = text.find("?>");
  return end == std::string_view::npos || text.find('<', end) == std::string_view::npos;
}

constexpr std::size_t kInstructionLookAhead = 1024 * 1024;

}  // namespace

bool XmlLiteInput::CannotHoldAnElement() {
  if (!started_) {
    Start();
    while (!fault_ && !source_ended_ && ready_.size() < kInstructionLookAhead && OnlyAnInstruction(ready_)) {
      std::string raw(kBlockBytes, '\0');
      raw.resize(source_.Read(reinterpret_cast<unsigned char*>(raw.data()), raw.size()));
      if (raw.empty()) source_ended_ = true;
      Decode(raw, source_ended_);
    }
  }
  // A fault in the head fails the load whatever follows: the parser need not see it.
  if (fault_) return delivered_ == 0;
  return delivered_ == 0 && source_ended_ && carried_.empty() && (ready_.size() < 4 || OnlyAnInstruction(ready_));
}

// Reads the head, decides the encoding by the XML rules and decodes the head. A declaration
// is rewritten to name UTF-8 whenever the parser is handed anything but the file's own UTF-8.
void XmlLiteInput::Start() {
  started_ = true;
  std::string head(kHeadBytes, '\0');
  std::size_t filled = 0;
  while (filled < head.size()) {
    const std::size_t part = source_.Read(reinterpret_cast<unsigned char*>(head.data()) + filled, head.size() - filled);
    if (part == 0) {
      source_ended_ = true;
      break;
    }
    filled += part;
  }
  head.resize(filled);

  bool rewrite = text_is_utf8_;
  std::string_view raw = head;
  std::optional<std::string> required;  // the declared names that may go with a byte-order mark
  if (text_is_utf8_) {
    encoding_ = Encoding::kUtf8;
  } else if (raw.starts_with("\xEF\xBB\xBF")) {
    // The mark is not handed on: the parser reads UTF-8 without it all the same. A declaration
    // beside it must name UTF-8 (libxml2 decodes by a declared 8-bit name instead).
    encoding_ = Encoding::kUtf8;
    raw.remove_prefix(3);
    required = "utf-8";
  } else if (raw.starts_with("\xFF\xFE") || raw.starts_with(std::string_view("<\0?\0", 4))) {
    encoding_ = Encoding::kUtf16LittleEndian;
    if (raw.starts_with("\xFF\xFE")) raw.remove_prefix(2);
    else required = "utf-16";  // without a mark, only a declaration makes it UTF-16
    rewrite = true;
  } else if (raw.starts_with("\xFE\xFF") || raw.starts_with(std::string_view("\0<\0?", 4))) {
    encoding_ = Encoding::kUtf16BigEndian;
    if (raw.starts_with("\xFE\xFF")) raw.remove_prefix(2);
    else required = "utf-16";
    rewrite = true;
  } else if (const auto declared = DeclaredEncoding(raw)) {
    const std::string name = Lower(raw.substr(declared->first, declared->second - declared->first));
    code_page_ = CodePageOfEncodingName(name);
    if (code_page_ != 0) {
      encoding_ = Encoding::kCodePage;
      rewrite = true;
    } else if (name.starts_with("utf-16") || name == "ucs-2" || name == "iso-10646-ucs-2") {
      Fail("Document labelled " + name + " but has 8-bit content", 1);
      return;
    }
    // Any other name is the parser's to judge.
  }

  Decode(raw, source_ended_);
  if (fault_ && ready_.empty()) return;
  const std::string_view decoded = ready_;
  const auto declared = DeclaredEncoding(decoded);
  // The declaration's faults are on the first line, whatever the head decoded to.
  const std::string own = encoding_ == Encoding::kUtf16LittleEndian ? "utf-16le" : "utf-16be";
  if (required) {
    if (!declared) {
      if (*required == "utf-16") Fail("A UTF-16 document without a byte-order mark declares no encoding", 1);
      return;
    }
    const std::string name = Lower(decoded.substr(declared->first, declared->second - declared->first));
    const bool fits = *required == "utf-16" ? name == "utf-16" || name == own : name == "utf-8";
    if (!fits) {
      Fail("The encoding declaration (" + name + ") contradicts the byte-order mark", 1);
      return;
    }
  } else if (declared && (encoding_ == Encoding::kUtf16LittleEndian || encoding_ == Encoding::kUtf16BigEndian)) {
    // A byte-order mark decides; a declaration beside it names UTF-16 in the same byte order
    // or UTF-8 (which the mark overrides, as libxml2 reads it).
    const std::string name = Lower(decoded.substr(declared->first, declared->second - declared->first));
    if (name != "utf-16" && name != own && name != "utf-8") {
      Fail("The encoding declaration (" + name + ") contradicts the byte-order mark", 1);
      return;
    }
  }
  if (rewrite && declared) {
    ready_.replace(declared->first, declared->second - declared->first, "UTF-8");
  }
}

bool XmlLiteInput::Refill() {
  if (source_ended_) {
    if (carried_.empty()) return false;
    Decode({}, true);
    carried_.clear();
    return !ready_.empty();
  }
  std::string raw(kBlockBytes, '\0');
  raw.resize(source_.Read(reinterpret_cast<unsigned char*>(raw.data()), raw.size()));
  if (raw.empty()) source_ended_ = true;
  Decode(raw, source_ended_);
  return true;
}

void XmlLiteInput::Decode(std::string_view raw, bool at_end) {
  switch (encoding_) {
    case Encoding::kUtf8:
      CheckUtf8(raw, at_end);
      break;
    case Encoding::kUtf16LittleEndian:
    case Encoding::kUtf16BigEndian:
      DecodeUtf16(raw, at_end);
      break;
    case Encoding::kCodePage: {
      // Each byte of an 8-bit code page is one character, so blocks decode on their own.
      if (raw.empty()) return;
      const int size = static_cast<int>(raw.size());
      const int length = MultiByteToWideChar(code_page_, MB_ERR_INVALID_CHARS, raw.data(), size, nullptr, 0);
      if (length <= 0) {
        Fail("A byte that the declared encoding does not define");
        return;
      }
      std::wstring wide(static_cast<std::size_t>(length), L'\0');
      MultiByteToWideChar(code_page_, MB_ERR_INVALID_CHARS, raw.data(), size, wide.data(), length);
      // Windows code pages leave a few bytes between 0x80 and 0x9F undefined and pass them
      // through as the C1 control of the same number; the ISO pages define those as C1.
      const bool windows_page = code_page_ == 1252 || code_page_ == 1254;
      std::string out;
      for (const wchar_t unit : wide) {
        if (windows_page && unit >= 0x80 && unit <= 0x9F) {
          Emit(out);
          Fail("A byte that the declared encoding does not define");
          return;
        }
        AppendUtf8(out, static_cast<unsigned>(unit));  // no surrogates in these pages
      }
      Emit(out);
      break;
    }
  }
}

// Code units in pairs of bytes; a pair of surrogates is one character, a lone one a fault. A
// character cut by the end of a block waits in carried_ for the next.
void XmlLiteInput::DecodeUtf16(std::string_view raw, bool at_end) {
  std::string bytes = std::move(carried_);
  carried_.clear();
  bytes.append(raw);
  const bool big = encoding_ == Encoding::kUtf16BigEndian;
  const auto unit_at = [&bytes, big](std::size_t at) {
    const unsigned a = static_cast<unsigned char>(bytes[at]);
    const unsigned b = static_cast<unsigned char>(bytes[at + 1]);
    return big ? (a << 8) | b : (b << 8) | a;
  };
  std::string out;
  std::size_t at = 0;
  std::string fault;
  while (at + 1 < bytes.size()) {
    const unsigned unit = unit_at(at);
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      fault = "A lone low surrogate in UTF-16";
      break;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (at + 3 >= bytes.size()) break;  // its partner comes with the next block
      const unsigned low = unit_at(at + 2);
      if (low < 0xDC00 || low > 0xDFFF) {
        fault = "A lone high surrogate in UTF-16";
        break;
      }
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      at += 4;
      continue;
    }
    AppendUtf8(out, unit);
    at += 2;
  }
  if (!Emit(out)) return;
  if (!fault.empty()) {
    Fail(fault);
    return;
  }
  carried_ = bytes.substr(at);
  if (at_end && !carried_.empty()) Fail("The UTF-16 input ends inside a character");
}

// UTF-8 handed over as it is, once each sequence is known to be whole and valid: no
// overlong forms, no surrogates, nothing above U+10FFFF.
void XmlLiteInput::CheckUtf8(std::string_view raw, bool at_end) {
  std::string bytes = std::move(carried_);
  carried_.clear();
  bytes.append(raw);
  std::size_t at = 0;
  std::string fault;
  while (at < bytes.size()) {
    const int length = Utf8SequenceLength(std::string_view(bytes).substr(at));
    if (length == 0) {
      fault = "Input is not proper UTF-8";
      break;
    }
    if (length < 0) break;
    at += static_cast<std::size_t>(length);
  }
  if (!Emit(std::string_view(bytes).substr(0, at))) return;
  if (!fault.empty()) {
    Fail(fault);
    return;
  }
  carried_ = bytes.substr(at);
  if (at_end && !carried_.empty()) Fail("Input is not proper UTF-8: it ends inside a character");
}

void XmlLiteInput::Fail(std::string reason, long line) {
  if (!fault_) fault_ = XmlInputFault{std::move(reason), line > 0 ? line : line_};
}

// Hands decoded UTF-8 on up to its first character XML does not admit; false when there is one.
bool XmlLiteInput::Emit(std::string_view utf8) {
  const std::size_t illegal = FirstIllegalCharacter(utf8);
  const std::string_view good = utf8.substr(0, illegal);
  for (const char c : good) {
    if (c == '\n') {
      if (previous_ != '\r') ++line_;
    } else if (c == '\r') {
      ++line_;
    }
    previous_ = c;
  }
  ready_.append(good);
  if (illegal == std::string_view::npos) return true;
  Fail("Illegal xml character");
  return false;
}

// --- UnsoundNames ---------------------------------------------------------------------------

std::optional<unsigned long> UnsoundNames(IXmlReader* reader) {
  const wchar_t* text = nullptr;
  UINT length = 0;
  // A prefix in the qualified name with no namespace: wine leaves it undeclared and even
  // reports an empty prefix for it.
  const auto undeclared = [&]() {
    if (FAILED(reader->GetQualifiedName(&text, &length))) return false;
    const std::string qualified = Utf8Of(text, length);
    const std::size_t colon = qualified.find(':');
    if (colon == std::string::npos) return false;
    const std::string prefix = qualified.substr(0, colon);
    if (prefix == "xml" || prefix == "xmlns") return false;
    return SUCCEEDED(reader->GetNamespaceUri(&text, &length)) && length == 0;
  };
  if (undeclared()) return NC_E_UNDECLAREDPREFIX;
  std::optional<unsigned long> fault;
  std::set<std::pair<std::string, std::string>> names;  // namespace and local name
  for (HRESULT at = reader->MoveToFirstAttribute(); at == S_OK && !fault; at = reader->MoveToNextAttribute()) {
    if (undeclared()) {
      fault = NC_E_UNDECLAREDPREFIX;
      break;
    }
    std::string uri;
    if (SUCCEEDED(reader->GetNamespaceUri(&text, &length))) uri = Utf8Of(text, length);
    if (FAILED(reader->GetLocalName(&text, &length))) continue;
    if (!names.emplace(uri, Utf8Of(text, length)).second) fault = WC_E_UNIQUEATTRIBUTE;
  }
  reader->MoveToElement();
  return fault;
}

// --- NodeProgress ---------------------------------------------------------------------------

bool NodeProgress::Advances(int node_type, bool empty_element, unsigned line, unsigned column) {
  const Place here{line, column};
  bool advances = !(has_previous_ && node_type == previous_type_ && here == previous_);
  if (node_type == XmlNodeType_EndElement) {
    // An end tag stands after its start tag: one at the same place closes nothing.
    if (open_starts_.empty() || open_starts_.back() == here) advances = false;
    if (!open_starts_.empty()) open_starts_.pop_back();
  } else if (node_type == XmlNodeType_Element && !empty_element) {
    open_starts_.push_back(here);
  }
  has_previous_ = true;
  previous_type_ = node_type;
  previous_ = here;
  return advances;
}

}  // namespace dazizud
