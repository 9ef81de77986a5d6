// The streamed identifier read against the whole tree: for every document of the XML corpus and
// for documents that put each kind of node at the positions the read counts, ReadInvoiceIdentifiers
// gives exactly what the tree gives (ChildAt and NodeText on LoadXmlFile's tree): the same
// identifiers, or the same error with the same text, with the UUID stored before the number
// fails. With libxml2 on Linux and XmlLite on Windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/errors.h"
#include "files/invoice_document.h"
#include "tests/support/temp_dir.h"
#include "text/invoice_identity.h"
#include "xml/xml_errors.h"
#include "xml/xml_reader.h"

namespace dazizud {
namespace {

namespace fs = std::filesystem;

// What a read leaves: both fields (each starts as "old") and the error it raised, if any.
struct Outcome {
  std::string uuid = "old";
  std::string id = "old";
  std::string error;

  bool operator==(const Outcome&) const = default;
};

// A value on one line: short ones as they are, long ones by their size, start and a checksum.
std::string Shown(const std::string& value) {
  if (value.size() <= 200) return "\"" + value + "\"";
  unsigned long long hash = 14695981039346656037ULL;  // FNV-1a
  for (const char c : value) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  char tail[64];
  std::snprintf(tail, sizeof tail, "...\" (%zu bytes, fnv %016llx)", value.size(), hash);
  return "\"" + value.substr(0, 40) + tail;
}

void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << "uuid " << Shown(outcome.uuid) << ", id " << Shown(outcome.id) << ", error " << Shown(outcome.error);
}

template <typename Read>
Outcome Run(Read read) {
  Outcome outcome;
  try {
    read(outcome);
  } catch (const XmlError& error) {
    outcome.error = "XmlError(" + std::to_string(static_cast<int>(error.kind())) + "): " + error.what();
  } catch (const Error& error) {
    outcome.error = std::string(typeid(error).name()) + ": " + error.what();
  }
  return outcome;
}

Outcome Streamed(const std::string& path) {
  return Run([&path](Outcome& outcome) { ReadInvoiceIdentifiers(path, outcome.uuid, outcome.id); });
}

// The identifiers as the whole tree gives them.
Outcome FromTheTree(const std::string& path) {
  return Run([&path](Outcome& outcome) {
    const XmlDocument document = LoadXmlFile(path);
    outcome.uuid = TrimXmlSpace(NodeText(ChildAt(document.root, 6)));
    outcome.id = TrimXmlSpace(NodeText(ChildAt(document.root, 4)));
  });
}

// UTF-8 as UTF-16 with a byte-order mark, in either byte order.
std::string Utf16WithMark(const std::string& utf8, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  const auto unit = [&out, big_endian](unsigned value) {
    const char high = static_cast<char>(value >> 8);
    const char low = static_cast<char>(value & 0xFF);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
    i += length;
  }
  return out;
}

std::string Repeated(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

TEST(InvoiceIdentifiersStreamTest, EveryCorpusDocumentReadsAsItsTreeDoes) {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(fs::path(DAZIZUD_XML_TESTDATA) / "documents")) {
    if (entry.path().extension() == ".xml") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  ASSERT_GE(paths.size(), 60u);
  for (const fs::path& path : paths) {
    SCOPED_TRACE(path.filename().string());
    EXPECT_EQ(Streamed(path.string()), FromTheTree(path.string()));
  }
}

TEST(InvoiceIdentifiersStreamTest, EveryKindOfNodeAtTheCountedPositionsReadsAsItsTreeDoes) {
  const std::string five = "<a/><b/><c/><d/><e>number</e>";  // children 0 to 4
  const std::string base64 = Repeated("QUJDRA==", 12 * 1024);  // 96 KiB, beyond a reader's block
  const std::string astral = "a" + Repeated("\xF0\x9F\x98\x80", 20000);  // U+1F600, surrogate pairs in UTF-16
  const auto invoice = [&base64](const std::string& encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<Invoice xmlns:cbc=\"urn:c\">\n"
           "  <x/>\n  <x/>\n  <x/>\n  <x/>\n  <cbc:ID>N\xC3\x9C" "1</cbc:ID>\n  <x/>\n"
           "  <cbc:UUID>\n    5A0C2E71-9B3D-4F06-8E15-2C7D4A96B018\n  </cbc:UUID>\n"
           "  <cbc:Note><![CDATA[" + base64 + "]]></cbc:Note>\n  <cbc:Binary>" + base64 +
           "</cbc:Binary>\n</Invoice>\n";
  };
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"comment, instruction and CDATA among the first seven",
       "<r><!--0--><?p one?><![CDATA[2]]><a/>text &amp; more<b/><![CDATA[ 6 ]]><c/></r>"},
      {"the same indented, with CR LF", "<r>\r\n  <!--0-->\r\n  <?p one?>\r\n  <![CDATA[2]]>\r\n  <a/>\r\n"
                                        "  text &amp; more\r\n  <b/>\r\n  <![CDATA[ 6 ]]>\r\n  <c/>\r\n</r>\r\n"},
      {"text split by references at 4, blanks by references dropped",
       "<r><a/><b/><c/><d/>  &#32;\n x&lt;y <e/>&#x20;&#x9;<f>v</f><g/></r>"},
      {"text at 6", "<r>" + five + "<f/>  uuid text\n<g/></r>"},
      {"large text at 4", "<r><a/><b/><c/><d/>" + base64 + "<e/><f>u</f><g/></r>"},
      {"comment at 4, instruction at 6", "<r><a/><b/><c/><d/><!-- a note --><e/><?target the data?></r>"},
      {"empty CDATA at 6, blank text around it dropped", "<r>" + five + "<f/><u> <![CDATA[]]> </u></r>"},
      {"references inside the UUID", "<r>" + five + "<f/><u>A&amp;B&#x11F;&#x1F600;</u></r>"},
      {"empty elements", "<r><a/><b/><c/><d/><e></e><f/><u/></r>"},
      {"CDATA and text in the UUID", "<r>" + five + "<f/><u><![CDATA[a]]>b</u></r>"},
      {"two CDATA sections in the UUID", "<r>" + five + "<f/><u><![CDATA[a]]><![CDATA[b]]></u></r>"},
      {"comment alone in the UUID", "<r>" + five + "<f/><u><!--c--></u></r>"},
      {"element deep in the UUID", "<r>" + five + "<f/><u><x><!--c-->t<y>z</y></x></u></r>"},
      {"element in the number after a sound UUID", "<r><a/><b/><c/><d/><e>1<x/></e><f/><u>id</u></r>"},
      {"six children", "<r><a/><b/><c/><d/><e/><f/>  </r>"},
      {"six children and a comment after the root", "<r><a/><b/><c/><d/><e/><f/></r><!--7-->"},
      {"malformed with three children", "<r><a/><b/><c></r>"},
      {"malformed after seven children", "<r><a/><b/><c/><d/><e/><f/><u>x</u><v></r>"},
      {"a second root after seven children", "<r><a/><b/><c/><d/><e/><f/><u>x</u></r><r/>"},
      {"too deep after seven children", "<r><a/><b/><c/><d/><e/><f/><u>x</u>" + Repeated("<n>", 300) + "</r>"},
      {"a large value beyond U+FFFF at 6", "<r>" + five + "<f/><u>" + astral + "</u></r>"},
      {"UTF-8 invoice with attachments", invoice("UTF-8")},
      {"UTF-16 LE invoice with attachments", Utf16WithMark(invoice("UTF-16"), false)},
      {"UTF-16 BE invoice with attachments", Utf16WithMark(invoice("UTF-16"), true)},
      {"UTF-16 LE invoice cut in its attachment", Utf16WithMark(invoice("UTF-16").substr(0, 100000), false)},
      {"UTF-16 LE, a large value beyond U+FFFF at 6",
       Utf16WithMark("<r>" + five + "<f/><u>" + astral + "</u></r>", false)},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("invoice.xml", c.bytes);
    const std::string path = dir.File("invoice.xml");
    EXPECT_EQ(Streamed(path), FromTheTree(path));
  }
}

}  // namespace
}  // namespace dazizud
