// Documents and answers written to hurt the reader: entity expansion, external entities, a
// 50 MB invoice on one line, elements nested 100,000 deep. Each goes through the real reader
// (libxml2 underneath) and is refused with an error that says why, or read correctly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/invoice_document.h"
#include "service/answer_judging.h"
#include "service/pdf_answer.h"
#include "tests/support/temp_dir.h"
#include "service/document_base64.h"
#include "text/base64.h"
#include "base/errors.h"
#include "xml/xml_errors.h"

namespace dazizud::testing {
namespace {

const std::string kUuid = "3C1D9E2A-7B4F-4A6E-8D5C-0F1E2D3C4B5A";
const std::string kNumber = "HST2024000000001";

// An invoice whose root children 4 and 6 are the number and the UUID, with extra between
// the UUID and the end of the root.
std::string Invoice(const std::string& prolog, const std::string& uuid_text, const std::string& tail = "") {
  return prolog + "<Invoice xmlns:cbc=\"urn:cbc\"><ext/><cbc:UBLVersionID>2.1</cbc:UBLVersionID>"
                  "<cbc:CustomizationID>TR1.2</cbc:CustomizationID><cbc:ProfileID>TEMELFATURA</cbc:ProfileID>"
                  "<cbc:ID>" + kNumber + "</cbc:ID><cbc:CopyIndicator>false</cbc:CopyIndicator>"
                  "<cbc:UUID>" + uuid_text + "</cbc:UUID>" + tail + "</Invoice>";
}

std::string Nested(int depth) {
  std::string text;
  text.reserve(static_cast<std::size_t>(depth) * 7);
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

const std::string kEntityExpansion =
    "<!DOCTYPE Invoice [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
    "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
    "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
    "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
    "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>";

struct Refused {
  const char* name;
  std::string document;
  const char* reason;  // a part of the error's text
};

TEST(HostileInvoiceDocument, IsRefusedWithAReason) {
  TempDir dir;
  dir.Write("secret.txt", "the-secret-of-this-machine");
  const std::string external = "<!DOCTYPE Invoice [<!ENTITY x SYSTEM \"file://" + dir.File("secret.txt") + "\">]>";
  const std::vector<Refused> cases = {
      {"entity expansion", Invoice(kEntityExpansion, "&g;"), "DOCTYPE"},
      {"external entity", Invoice(external, "&x;"), "DOCTYPE"},
      {"external subset", Invoice("<!DOCTYPE Invoice SYSTEM \"file://" + dir.File("secret.txt") + "\">", kUuid), "DOCTYPE"},
      {"undeclared entity", Invoice("", "&x;"), "ntity"},
      {"nested 100,000 deep", Invoice("", kUuid, Nested(100000)), "nested"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("invoice.xml", c.document);
    std::string uuid = "before";
    std::string id = "before";
    try {
      ReadInvoiceIdentifiers(dir.File("invoice.xml"), uuid, id);
      ADD_FAILURE() << "read: " << uuid.substr(0, 80);
    } catch (const XmlError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
      EXPECT_EQ(std::string(error.what()).find("the-secret"), std::string::npos);
    }
    EXPECT_EQ(uuid, "before");
    EXPECT_EQ(id, "before");
  }
}

TEST(HostileInvoiceDocument, FiftyMegabytesOnOneLineAreReadAndEncodedWhole) {
  TempDir dir;
  std::string attachment(50u << 20, 'A');
  for (std::size_t i = 0; i < attachment.size(); i += 997) attachment[i] = "QUJD+/09"[i % 8];
  const std::string tail = "<cac:AdditionalDocumentReference xmlns:cac=\"urn:cac\"><cbc:EmbeddedDocumentBinaryObject>" +
                           attachment + "</cbc:EmbeddedDocumentBinaryObject></cac:AdditionalDocumentReference>";
  attachment.clear();
  const std::string document = Invoice("", kUuid, tail);
  ASSERT_EQ(document.find('\n'), std::string::npos);
  dir.Write("invoice.xml", document);

  std::string uuid;
  std::string id;
  ReadInvoiceIdentifiers(dir.File("invoice.xml"), uuid, id);
  EXPECT_EQ(uuid, kUuid);
  EXPECT_EQ(id, kNumber);

  const std::string base64 = FileToBase64(dir.File("invoice.xml"));
  EXPECT_EQ(base64.size(), Base64LinesSize(document.size()));
  EXPECT_TRUE(DecodeBase64Lenient(base64) == document);
}

const std::string kEnvelope = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>";

TEST(HostileAnswer, NestedOneHundredThousandDeepIsRefusedByEveryJudge) {
  const std::string deep = Nested(100000);
  const std::string lookup = kEnvelope + "<CheckUserResponse xmlns=\"http://tempuri.org/\">" + deep +
                             "</CheckUserResponse></s:Body></s:Envelope>";
  EXPECT_THROW(JudgeLookupAnswer(lookup), XmlError);

  const std::string submission = kEnvelope + "<SendInvoiceResponse xmlns=\"http://tempuri.org/\">" + deep +
                                 "</SendInvoiceResponse></s:Body></s:Envelope>";
  EXPECT_FALSE(JudgeSubmissionAnswer(submission).accepted);
  EXPECT_EQ(FaultString(submission), "");

  const std::string retrieval = kEnvelope + "<GetInvoiceResponse>" + deep + "</GetInvoiceResponse></s:Body></s:Envelope>";
  PdfContent content;
  EXPECT_EQ(JudgePdfAnswer(retrieval, {}, content).finding, PdfAnswer::Finding::kUnanswered);
}

TEST(HostileAnswer, DocumentTypeDeclarationsAreRefusedInAnswers) {
  const std::string listed = "<CheckUserResponse><USER><a/><b>&g;</b><c/><d/><e/><f>PK</f></USER></CheckUserResponse>";
  for (const std::string& prolog : {kEntityExpansion, std::string("<!DOCTYPE s:Envelope SYSTEM \"file:///etc/hostname\">")}) {
    SCOPED_TRACE(prolog.substr(0, 40));
    EXPECT_THROW(JudgeLookupAnswer(prolog + kEnvelope + listed + "</s:Body></s:Envelope>"), XmlError);
    const std::string accepted = prolog + kEnvelope + "<SendInvoiceResponse>&g;</SendInvoiceResponse></s:Body></s:Envelope>";
    EXPECT_FALSE(JudgeSubmissionAnswer(accepted).accepted);
  }
}

}  // namespace
}  // namespace dazizud::testing
