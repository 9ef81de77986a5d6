// The offending line quoted from a file read as a stream, block by block: the encodings a
// document file comes in, every kind of line end, and lines and characters that a block's end
// cuts.
#include "xml/line_of_file_win32.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/read_only_file.h"
#include "tests/support/temp_dir.h"

namespace dazizud {
namespace {

constexpr std::size_t kBlock = 64 * 1024;  // the quoter's block

// ASCII and UTF-16 code units (no surrogates) as UTF-16 bytes.
std::string Utf16(const std::u16string& text, bool big_endian) {
  std::string out;
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
  }
  return out;
}

TEST(LineOfFileTest, QuotesTheLineAsTheReaderSawIt) {
  const std::string turkish = "\xC4\x9F\xC3\xBC\xC5\x9F";  // ğüş
  const std::string forty_a(40, 'a');
  // UTF-16 whose second line starts one unit before the end of the first block, with a
  // surrogate pair (U+1F600) astride the block's end.
  const std::string astride_block = Utf16(u"\xFEFF<r>" + std::u16string(kBlock / 2 - 6, u'x') + u"\n\xD83D\xDE00z",
                                          false);
  struct Case {
    const char* name;
    std::string bytes;
    long line;
    std::string quote;
  } cases[] = {
      {"UTF-8, first line", "<r>\n</x>", 1, "<r>"},
      {"LF, CR LF and a lone CR each end one line", "a\nb\r\nc\rd\n\re", 5, ""},
      {"after a lone LF then a lone CR", "a\nb\r\nc\rd\n\re", 6, "e"},
      {"CR LF is one line end", "a\r\n\r\nb", 3, "b"},
      {"no such line", "a\nb", 3, ""},
      {"line 0", "a", 0, ""},
      {"40 characters at most", forty_a + "bc\n", 1, forty_a},
      {"UTF-8 byte-order mark passed over", "\xEF\xBB\xBF<r" + turkish + "\n", 1, "<r" + turkish},
      {"not UTF-8 quoted as bytes, each a \"?\"", "<r>\n\xFE\xFFz", 2, "??z"},
      {"UTF-16 LE by its mark", Utf16(u"\xFEFF<r>\n<\x011F/>", false), 2, "<\xC4\x9F/>"},
      {"UTF-16 BE by its first \"<\"", Utf16(u"<r>\r\n<\x011F/>", true), 2, "<\xC4\x9F/>"},
      {"a line that starts in the second block", std::string(kBlock + 10, 'x') + "\nsecond", 2, "second"},
      {"a CR LF astride the first block's end", std::string(kBlock - 1, 'x') + "\r\nthird\n", 2, "third"},
      {"a surrogate pair astride the first block's end", astride_block, 2, "\xF0\x9F\x98\x80z"},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("document.xml", c.bytes);
    ReadOnlyFile file(dir.File("document.xml"));
    EXPECT_EQ(QuoteLineOfFile(file, c.line), c.quote);
  }
}

}  // namespace
}  // namespace dazizud
