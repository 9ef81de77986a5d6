#include "xml/line_of_file_win32.h"

#include <string_view>

#include "platform/wide_text_win32.h"
#include "xml/load_message.h"

namespace dazizud {

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

// The UTF-8 of one block of the file, a block at a time: a UTF-16 code unit or surrogate pair
// cut by a block's end waits for the next block.
class BlockText {
 public:
  enum class Encoding { kBytes, kUtf16LittleEndian, kUtf16BigEndian };

  explicit BlockText(Encoding encoding) : encoding_(encoding) {}

  // The text of the block; at_end: nothing follows (a lone high surrogate then becomes U+FFFD
  // and an odd last byte is dropped, as a whole-file conversion does).
  std::string Of(std::string_view block, bool at_end) {
    if (encoding_ == Encoding::kBytes) return std::string(block);
    std::string bytes = std::move(carried_bytes_);
    carried_bytes_.clear();
    bytes.append(block);
    std::wstring wide = std::move(carried_unit_);
    carried_unit_.clear();
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
      const unsigned a = static_cast<unsigned char>(bytes[at]);
      const unsigned b = static_cast<unsigned char>(bytes[at + 1]);
      wide += static_cast<wchar_t>(encoding_ == Encoding::kUtf16BigEndian ? (a << 8) | b : (b << 8) | a);
    }
    if (!at_end) {
      carried_bytes_ = bytes.substr(at);
      if (!wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF) {
        carried_unit_ = wide.substr(wide.size() - 1);
        wide.pop_back();
      }
    }
    return Utf8Text(wide);
  }

 private:
  Encoding encoding_;
  std::string carried_bytes_;
  std::wstring carried_unit_;
};

}  // namespace

std::string QuoteLineOfFile(ReadOnlyFile& file, long line) {
  if (line < 1) return {};
  std::string block(kBlockBytes, '\0');
  block.resize(file.Read(reinterpret_cast<unsigned char*>(block.data()), block.size()));
  std::string_view head = block;
  BlockText::Encoding encoding = BlockText::Encoding::kBytes;
  if (head.starts_with("\xFF\xFE")) {
    encoding = BlockText::Encoding::kUtf16LittleEndian;
    head.remove_prefix(2);
  } else if (head.starts_with("\xFE\xFF")) {
    encoding = BlockText::Encoding::kUtf16BigEndian;
    head.remove_prefix(2);
  } else if (head.starts_with(std::string_view("<\0", 2))) {
    encoding = BlockText::Encoding::kUtf16LittleEndian;
  } else if (head.starts_with(std::string_view("\0<", 2))) {
    encoding = BlockText::Encoding::kUtf16BigEndian;
  } else if (head.starts_with("\xEF\xBB\xBF")) {
    head.remove_prefix(3);
  }
  BlockText text(encoding);

  // At most 4 bytes a character: the quote's characters come from this many bytes at most.
  constexpr std::size_t kQuoteBytes = 4 * kQuotedCharacters;
  long current = 1;
  char previous = 0;
  std::string quoted;  // the line's start, once it is reached
  bool at_end = block.size() < kBlockBytes;
  for (std::string piece = text.Of(head, at_end);; piece = text.Of(block, at_end)) {
    for (const char c : piece) {
      if (current == line) {
        // The LF of a CR LF that ended the line before is no part of this one.
        if (quoted.empty() && previous == '\r' && c == '\n') {
          previous = c;
          continue;
        }
        if (c == '\r' || c == '\n' || quoted.size() == kQuoteBytes) return QuoteLine(quoted);
        quoted += c;
      } else if (c == '\r' || (c == '\n' && previous != '\r')) {
        ++current;
      }
      previous = c;
    }
    if (at_end) break;
    block.resize(kBlockBytes);
    block.resize(file.Read(reinterpret_cast<unsigned char*>(block.data()), block.size()));
    at_end = block.size() < kBlockBytes;
  }
  return current == line ? QuoteLine(quoted) : std::string();
}

}  // namespace dazizud
