// What wine's XmlLite gets wrong, made right around it, and never more permissive than the
// XmlLite of Windows or libxml2 on Linux:
//
// - Input. wine's reader knows only UTF-8 and UTF-16, loses its place in UTF-16 once a
//   document outgrows its first buffer, garbles UTF-8 text (U+FFFD, lost bytes, syntax
//   errors) where one of its reads ends on a byte beyond ASCII, reads no UTF-16BE at all, lets bytes that are not
//   UTF-8 pass as U+FFFD and takes UTF-16 without a byte-order mark or declaration. So the
//   parser is only ever handed strict UTF-8: XmlLiteInput detects the encoding by the XML
//   rules (byte-order mark, else the declaration, else UTF-8), transcodes UTF-16 in both byte
//   orders and the 8-bit encodings a Turkish document may declare, rewrites the declared name
//   to UTF-8, fails on anything that is not in its encoding, and ends each read but the
//   last on an ASCII byte.
// - Characters and names. wine passes a reference to an undeclared entity, a character
//   reference to no XML character and one beyond U+FFFF through as text (the last is
//   refused here too, although libxml2 and Windows read it: the one place where this reader
//   is stricter than they are), takes control characters, lets a
//   duplicate attribute and an attribute with an undeclared prefix pass, and fails an
//   assertion of its own (ending the process) when the input ends inside "<?xml" or right
//   after the XML declaration, and on a lone UTF-8 byte-order mark: an input that cannot
//   hold an element never reaches it.
// - End of input. At a document cut short, wine's reader does not say so: inside a text it
//   gives the same empty text node for ever (a load that never ends), after a start tag the
//   same element again one level deeper, after an end tag end elements for the open elements
//   that no end tag closes, and then the end of the document. NodeProgress and
//   XmlLiteInput::EndsWithMarkupClose turn each of these into a failure.
//
// Each check also holds for a real XmlLite, which gives none of these, so they run on every
// Windows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct IXmlReader;

namespace dazizud {

// Where the parser's bytes come from: a text in memory or an open file.
class XmlByteSource {
 public:
  virtual ~XmlByteSource() = default;
  // Fills buffer[0, size) unless the input ends first; returns the bytes given, 0 at the end.
  // Raises the source's own Error when reading fails.
  virtual std::size_t Read(unsigned char* buffer, std::size_t size) = 0;
};

// A reason and the line (from 1) it applies to.
struct XmlInputFault {
  std::string reason;
  long line = 0;
};

// References in UTF-8 as it passes to the parser: to entities other than the five predefined
// ones (without a DTD no other entity exists), character references to no XML character and
// to one beyond U+FFFF. Each fails the load.
class EntityReferenceCheck {
 public:
  void Feed(std::string_view utf8);
  bool failed() const { return failed_; }
  long line() const { return failure_line_; }
  // The XmlLite failure the reference stands for (an undeclared entity, an illegal character).
  unsigned long code() const { return code_; }
  // Whether the reference is to a character beyond U+FFFF.
  bool beyond_basic_plane() const { return beyond_basic_plane_; }

 private:
  enum class State { kText, kMarkup, kComment, kCData, kInstruction };
  void Take(char c);
  void StartReference();

  State state_ = State::kText;
  char quote_ = 0;
  char previous_ = 0;
  std::string recent_;
  bool in_reference_ = false;
  std::string reference_;
  long line_ = 1;
  bool failed_ = false;
  long failure_line_ = 0;
  unsigned long code_ = 0;
  bool beyond_basic_plane_ = false;
};

// The document's bytes as strict UTF-8 for the parser.
class XmlLiteInput {
 public:
  // text_is_utf8: the source holds Unicode text in UTF-8 whatever its declaration says (the
  // declaration is rewritten to say so); otherwise the encoding follows the XML rules.
  XmlLiteInput(XmlByteSource& source, bool text_is_utf8);

  // Fills out[0, size) with UTF-8 unless the input ends first, less the bytes after its last
  // ASCII byte when more follows; returns the bytes given, 0 at the end. On input that is not in its encoding returns 0 and fault() says why. A failure of
  // the source propagates.
  std::size_t Read(unsigned char* out, std::size_t size);

  // Whether the whole input is known to hold no element: not in its encoding from the start,
  // shorter than the shortest document
  // ("<a/>"), or an instruction or declaration with no "<" after it. Reads the head (up to
  // 1 MiB while the input is such an instruction) when nothing has been read yet.
  bool CannotHoldAnElement();

  const std::optional<XmlInputFault>& fault() const { return fault_; }
  const EntityReferenceCheck& entities() const { return entities_; }
  // Bytes handed to the parser so far.
  std::size_t delivered() const { return delivered_; }
  // Whether the last character handed over that is not white space is ">": every well-formed
  // document ends so, since its root's end tag or a comment or instruction after it comes last.
  bool EndsWithMarkupClose() const { return last_significant_ == '>'; }

 private:
  enum class Encoding { kUtf8, kUtf16LittleEndian, kUtf16BigEndian, kCodePage };

  void Start();
  bool Refill();
  void Decode(std::string_view raw, bool at_end);
  void DecodeUtf16(std::string_view raw, bool at_end);
  void CheckUtf8(std::string_view utf8, bool at_end);
  // Records the first fault, on the given line or else on the line decoding has reached.
  void Fail(std::string reason, long line = 0);
  bool Emit(std::string_view utf8);

  XmlByteSource& source_;
  bool text_is_utf8_;
  bool started_ = false;
  bool source_ended_ = false;
  Encoding encoding_ = Encoding::kUtf8;
  unsigned code_page_ = 0;
  std::string carried_;   // raw bytes of a character split across reads
  std::string ready_;     // UTF-8 ready for the parser
  std::size_t ready_used_ = 0;
  std::size_t delivered_ = 0;
  char last_significant_ = 0;
  long line_ = 1;         // of the end of what has been decoded, for a fault's line
  char previous_ = 0;
  std::optional<XmlInputFault> fault_;
  EntityReferenceCheck entities_;
};

// What the reader lets pass in the names of the element it stands on: a prefix without a
// namespace declaration (on the element or an attribute) or two attributes of the same name
// give the XmlLite failure to report; nothing when the names are sound. Leaves the reader on
// the element.
std::optional<unsigned long> UnsoundNames(IXmlReader* reader);

// The nodes the reader gives, judged for progress: each must stand past the one before it.
// Positions are the reader's line and column of a node's start.
class NodeProgress {
 public:
  // Whether this node (an XmlNodeType, and for an element whether it is empty) moves the
  // reader on. A node of the same type at the same place as the one before, and an end
  // element at the place of its own start tag, do not.
  bool Advances(int node_type, bool empty_element, unsigned line, unsigned column);

 private:
  struct Place {
    unsigned line = 0;
    unsigned column = 0;
    bool operator==(const Place&) const = default;
  };
  bool has_previous_ = false;
  int previous_type_ = 0;
  Place previous_;
  std::vector<Place> open_starts_;
};

}  // namespace dazizud
