#include "files/invoice_document.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "base/errors.h"
#include "files/settings_file.h"
#include "xml/xml_errors.h"

namespace dazizud {
namespace {

constexpr const char* kUuid = "5A0C2E71-9B3D-4F06-8E15-2C7D4A96B018";
constexpr const char* kId = "DZZ2024000000042";

// The indented invoice of testdata/.
std::string Fixture() { return ReadWholeFile(std::string(DAZIZUD_FILES_TESTDATA) + "/invoice.xml"); }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("fixture lacks " + from);
  return text.replace(at, from.size(), to);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The white space between a ">" and the next "<" removed.
std::string OneLine(const std::string& xml) {
  std::string line;
  std::size_t i = 0;
  while (i < xml.size()) {
    line += xml[i];
    if (xml[i++] != '>') continue;
    std::size_t next = i;
    while (next < xml.size() && IsBlank(xml[next])) ++next;
    if (next < xml.size() && xml[next] == '<') i = next;
  }
  return line;
}

// The ext:UBLExtensions element and the white space after it removed.
std::string WithoutExtensions(const std::string& xml) {
  const std::string close = "</ext:UBLExtensions>";
  const std::size_t from = xml.find("<ext:UBLExtensions>");
  const std::size_t to = xml.rfind(close);
  if (from == std::string::npos || to == std::string::npos) return xml;
  std::size_t end = to + close.size();
  while (end < xml.size() && IsBlank(xml[end])) ++end;
  return xml.substr(0, from) + xml.substr(end);
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The text in UTF-16 little-endian with a byte-order mark; the fixture is UTF-8 with letters
// of the Basic Multilingual Plane only.
std::string Utf16LeWithMark(const std::string& utf8) {
  std::string out = "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    unsigned code = lead;
    std::size_t length = 1;
    if (lead >= 0xE0) {
      code = lead & 0x0Fu;
      length = 3;
    } else if (lead >= 0xC0) {
      code = lead & 0x1Fu;
      length = 2;
    }
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    out += static_cast<char>(code & 0xFF);
    out += static_cast<char>(code >> 8);
    i += length;
  }
  return out;
}

struct Read {
  std::string uuid;
  std::string id;
};

Read ReadBytes(const std::string& bytes) {
  testing::TempDir dir;
  dir.Write("invoice.xml", bytes);
  Read read;
  ReadInvoiceIdentifiers(dir.File("invoice.xml"), read.uuid, read.id);
  return read;
}

TEST(InvoiceDocumentTest, IdentifiersComeFromChildrenSixAndFour) {
  const std::string indented = Fixture();
  // Windows-1254 and ISO-8859-9 agree on the Turkish letters; only the former has the euro sign.
  const std::string turkish_1254 = "<?xml version=\"1.0\" encoding=\"windows-1254\"?><Invoice><a/><b/><c/><d/>"
                                   "<cbc:ID xmlns:cbc=\"urn:c\">\xD0\xDC\xDE\xDD\xD6\xC7 \xF0\xFC\xFE\xFD\xF6\xE7 \x80</cbc:ID>"
                                   "<e/><u>x</u></Invoice>";
  const std::string turkish_8859 = "<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?><Invoice><a/><b/><c/><d/>"
                                   "<i>\xD0\xDC\xDE\xDD\xD6\xC7 \xF0\xFC\xFE\xFD\xF6\xE7</i><e/><u>x</u></Invoice>";
  struct Case {
    const char* name;
    std::string bytes;
    std::string uuid;
    std::string id;
  } cases[] = {
      {"indented", indented, kUuid, kId},
      {"one line", OneLine(indented), kUuid, kId},
      {"CR LF line ends", WithCrLf(indented), kUuid, kId},
      {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + indented, kUuid, kId},
      {"UTF-16 LE with byte-order mark",
       Utf16LeWithMark(Replace(indented, "encoding=\"UTF-8\"", "encoding=\"UTF-16\"")), kUuid, kId},
      {"comment before the number shifts positions",
       Replace(indented, "<cbc:ID>", "<!-- not a field --><cbc:ID>"), "false", "not a field"},
      {"no UBLExtensions", WithoutExtensions(indented), "2024-03-14", "false"},
      {"UUID in CDATA", Replace(indented, kUuid, std::string("<![CDATA[") + kUuid + "]]>"), kUuid, kId},
      {"entity reference", Replace(indented, kId, "DZZ&amp;1&#x3C;"), kUuid, "DZZ&1<"},
      {"white space around the UUID trimmed", Replace(indented, kUuid, std::string("\n  ") + kUuid + " \r\n\t"),
       kUuid, kId},
      {"white space inside kept", Replace(indented, kId, std::string(" ") + kId + " 2\n"), kUuid,
       std::string(kId) + " 2"},
      {"self-closing UUID", Replace(indented, std::string("<cbc:UUID>") + kUuid + "</cbc:UUID>", "<cbc:UUID/>"), "",
       kId},
      {"UUID of blanks only", Replace(indented, kUuid, " \n\t "), "", kId},
      {"windows-1254 declared", turkish_1254, "x",
       "\xC4\x9E\xC3\x9C\xC5\x9E\xC4\xB0\xC3\x96\xC3\x87 \xC4\x9F\xC3\xBC\xC5\x9F\xC4\xB1\xC3\xB6\xC3\xA7 \xE2\x82\xAC"},
      {"ISO-8859-9 declared", turkish_8859, "x",
       "\xC4\x9E\xC3\x9C\xC5\x9E\xC4\xB0\xC3\x96\xC3\x87 \xC4\x9F\xC3\xBC\xC5\x9F\xC4\xB1\xC3\xB6\xC3\xA7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read read = ReadBytes(c.bytes);
    EXPECT_EQ(read.uuid, c.uuid);
    EXPECT_EQ(read.id, c.id);
  }
}

TEST(InvoiceDocumentTest, AttachmentsOfManyMegabytesLoad) {
  // A text node over 10 MB is what libxml2 refuses unless told otherwise.
  std::string attachment(11 * 1024 * 1024, 'A');
  const std::string xml = Replace(Fixture(), "<cac:AccountingSupplierParty>",
                                  "<cac:AdditionalDocumentReference><cbc:ID>1</cbc:ID><cac:Attachment>"
                                  "<cbc:EmbeddedDocumentBinaryObject mimeCode=\"application/pdf\">" +
                                      attachment +
                                      "</cbc:EmbeddedDocumentBinaryObject></cac:Attachment>"
                                      "</cac:AdditionalDocumentReference><cac:AccountingSupplierParty>");
  const Read read = ReadBytes(xml);
  EXPECT_EQ(read.uuid, kUuid);
  EXPECT_EQ(read.id, kId);
}

TEST(InvoiceDocumentTest, FailuresCarryTheirTexts) {
  const std::string indented = Fixture();
  struct Case {
    const char* name;
    std::string bytes;
    std::string message_part;
  } cases[] = {
      {"six children", "<Invoice><a/><b/><c/><d/><e/><f/></Invoice>", "List index out of bounds (6)"},
      {"five children", "<Invoice><a/><b/><c/><d/><e/></Invoice>", "List index out of bounds (6)"},
      {"element inside the UUID", Replace(indented, kUuid, "<x/>"),
       "Element \"cbc:UUID\" does not contain a single text node"},
      {"element inside the number", Replace(indented, kId, "1<!--c-->"),
       "Element \"cbc:ID\" does not contain a single text node"},
      {"document type declaration", Replace(indented, "<Invoice ", "<!DOCTYPE Invoice><Invoice "), "DOCTYPE"},
      {"malformed", Replace(indented, "</cbc:ProfileID>", "</cbc:Profile>"), "\r\nLine: 14\r\n  <cbc:ProfileID>TEMELFATURA</cbc:Profil"},
      {"empty file", "", "\r\nLine: 1\r\n"},
      {"declared encoding that is not there", Replace(indented, "UTF-8", "x-unknown"), "\r\nLine: 1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReadBytes(c.bytes);
      ADD_FAILURE() << "read without error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
  }
}

TEST(InvoiceDocumentTest, UuidIsStoredBeforeTheNumberIsRead) {
  testing::TempDir dir;
  dir.Write("invoice.xml", Replace(Fixture(), kId, "<x/>"));
  std::string uuid = "old";
  std::string id = "old";
  EXPECT_THROW(ReadInvoiceIdentifiers(dir.File("invoice.xml"), uuid, id), XmlError);
  EXPECT_EQ(uuid, kUuid);
  EXPECT_EQ(id, "old");
}

}  // namespace
}  // namespace dazizud
