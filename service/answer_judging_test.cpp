/*
 * Tests the judging of the integrator's answers: the submission verdict and its marked working
 * copy, the receiver lookup's walk over USER entries, the trimming rule, and the PDF retrieval.
 * Answers are built from small helpers that mimic the integrator's envelopes and faults. The PDF
 * answers are also fed to PdfAnswerReader cut at every byte and in fixed-size pieces. Whole and
 * cut readings must reach the same finding and content.
 */
#include "service/answer_judging.h"
#include "service/pdf_answer.h"

#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"

namespace dazizud {
namespace {

// The Body carries xsi and xsd declarations, so the judging must find SendInvoiceResponse among a
// Body's attributes and namespaces.
const std::string kEnvelopeOpen =
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">";
const std::string kEnvelopeClose = "</s:Body></s:Envelope>";

std::string Envelope(const std::string& body) { return kEnvelopeOpen + body + kEnvelopeClose; }

// A SOAP 1.1 fault whose detail holds a RequestFault. The request_fault markup goes in verbatim,
// so a case can leave out the long description or the code.
std::string Fault(const std::string& faultstring, const std::string& request_fault) {
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
         "<faultcode>s:Client</faultcode><faultstring xml:lang=\"tr-TR\">" +
         faultstring + "</faultstring><detail><RequestFault xmlns=\"http://tempuri.org/\">" + request_fault +
         "</RequestFault></detail></s:Fault></s:Body></s:Envelope>";
}

// Uses the exact marker texts the judging searches for, with "kisa" as a fixed short description
// that no expectation asks for.
std::string RequestFault(const std::string& code, const std::string& long_description) {
  return "<ERROR_CODE xmlns=\"\">" + code + "</ERROR_CODE><ERROR_SHORT_DES xmlns=\"\">kisa</ERROR_SHORT_DES>" +
         "<ERROR_LONG_DES xmlns=\"\">" + long_description + "</ERROR_LONG_DES>";
}

const std::string kSendInvoiceResponse =
    "<SendInvoiceResponse xmlns=\"http://tempuri.org/\"><REQUEST_RETURN xmlns=\"\"><INTL_TXN_ID>7</INTL_TXN_ID>"
    "<RETURN_CODE>0</RETURN_CODE></REQUEST_RETURN></SendInvoiceResponse>";

TEST(JudgeSubmissionAnswer, AcceptsOnlyAnEnvelopeWithASendInvoiceResponseAndNoErrorCode) {
  struct Case {
    const char* name;
    std::string answer;
    bool accepted;
    std::string description;
  };
  // "error code beside a response" is rejected with an empty description: the marker has text
  // after it, so the answer is no acceptance, yet it is not inconclusive. "error-code marker ends
  // the text" fails to parse, and nothing follows the marker, so it falls to
  // kUnconfirmedSubmission.
  const Case cases[] = {
      {"compact success", Envelope(kSendInvoiceResponse), true, ""},
      {"indented success",
       "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n  <s:Body>\r\n    " +
           kSendInvoiceResponse + "\r\n  </s:Body>\r\n</s:Envelope>\r\n",
       true, ""},
      {"other envelope prefix",
       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" + kSendInvoiceResponse +
           "</soap:Body></soap:Envelope>",
       true, ""},
      {"fault with long description", Fault("kisa", RequestFault("10005", "Gecersiz alias")), false, "Gecersiz alias"},
      {"any code counts", Fault("f", RequestFault("0", "sifir")), false, "sifir"},
      {"error code beside a response", Envelope(kSendInvoiceResponse + "<ERROR_CODE xmlns=\"\">1</ERROR_CODE>"), false,
       ""},
      {"no error code, no response", Envelope("<LoginResponse xmlns=\"http://tempuri.org/\"/>"), false,
       std::string(kUnconfirmedSubmission)},
      {"empty answer", "", false, std::string(kUnreadableSubmissionAnswer)},
      {"not XML", "Service Unavailable", false, std::string(kUnconfirmedSubmission)},
      {"error-code marker ends the text", Envelope(kSendInvoiceResponse) + "<ERROR_CODE xmlns=\"\">", false,
       std::string(kUnconfirmedSubmission)},
      {"fault without long description takes the faultstring",
       Fault("Aktif Session bulunamadi", "<ERROR_CODE xmlns=\"\">10011</ERROR_CODE>"), false,
       "Aktif Session bulunamadi"},
      {"fault without any code", Fault("Sunucu hatasi", ""), false, "Sunucu hatasi"},
      {"bracket inside the description cuts it", Fault("f", RequestFault("1", "Gecersiz [x] alias")), false,
       "Gecersiz [x"},
      {"bar before the description starts it earlier", "x|y<ERROR_LONG_DES xmlns=\"\">D</ERROR_LONG_DES>", false,
       "y|D"},
      {"response outside the Body",
       "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Header>" + kSendInvoiceResponse +
           "</s:Header><s:Body/></s:Envelope>",
       false, std::string(kUnconfirmedSubmission)},
      {"envelope of another namespace", "<s:Envelope xmlns:s=\"urn:other\"><s:Body>" + kSendInvoiceResponse +
                                            "</s:Body></s:Envelope>",
       false, std::string(kUnconfirmedSubmission)},
      {"document type declaration", "<!DOCTYPE s:Envelope>" + Envelope(kSendInvoiceResponse), false,
       std::string(kUnconfirmedSubmission)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.answer);
    const SubmissionVerdict verdict = JudgeSubmissionAnswer(c.answer);
    EXPECT_EQ(verdict.accepted, c.accepted);
    EXPECT_EQ(verdict.description, c.description);
    if (!c.accepted) {
      // Every rejection must carry the marked copy, including the inconclusive ones.
      EXPECT_EQ(verdict.working_copy, MarkLongDescription(c.answer));
    }
  }
}

TEST(JudgeSubmissionAnswer, WorkingCopyMarksEveryLongDescription) {
  // Tags are matched exactly, so the lowercase tag stays as it is. Each pair becomes "|...]"
  // independently.
  EXPECT_EQ(MarkLongDescription("<ERROR_LONG_DES xmlns=\"\">a</ERROR_LONG_DES>-<ERROR_LONG_DES xmlns=\"\">b"
                                "</ERROR_LONG_DES><error_long_des xmlns=\"\">"),
            "|a]-|b]<error_long_des xmlns=\"\">");
}

struct LookupCase {
  const char* name;
  std::string answer;
  bool listed;
  std::string alias;
  std::string unit;
  bool refused;
  std::string error;  // part of the message when refused
};

// A compact USER entry with no blanks between its children. So ALIAS is child 1 and UNIT child 5,
// the positions the lookup reads.
std::string User(const std::string& alias, const std::string& unit) {
  return "<USER xmlns=\"\"><IDENTIFIER>1288331521</IDENTIFIER><ALIAS>" + alias +
         "</ALIAS><TITLE>AAA ANONİM ŞİRKETİ</TITLE><TYPE>OZEL</TYPE><REGISTER_TIME>2014-02-17T15:55:17</REGISTER_TIME>"
         "<UNIT>" +
         unit + "</UNIT><ALIAS_CREATION_TIME>2015-12-31T12:09:52</ALIAS_CREATION_TIME></USER>";
}

std::string Response(const std::string& users) {
  return Envelope("<CheckUserResponse xmlns=\"http://tempuri.org/\">" + users + "</CheckUserResponse>");
}

TEST(JudgeLookupAnswer, WalksTheEntriesForThePostBox) {
  // A unit is chosen only on an exact "PK". "pk" does not stop the walk, so the last entry wins. A
  // comment or a COUNT element among the entries is passed over. A comment alone still counts as a
  // child, and that is refused for holding no USER entry.
  const LookupCase cases[] = {
      {"GB then PK takes PK", Response(User("urn:mail:gb@a", "GB") + User("urn:mail:pk@a", "PK")), true,
       "urn:mail:pk@a", "PK", false, ""},
      {"PK first stops the walk", Response(User("urn:mail:pk@a", "PK") + User("urn:mail:gb@a", "GB")), true,
       "urn:mail:pk@a", "PK", false, ""},
      {"only GB takes the last", Response(User("urn:mail:gb1@a", "GB") + User("urn:mail:gb2@a", "GB")), true,
       "urn:mail:gb2@a", "GB", false, ""},
      {"blanks and line breaks trimmed", Response(User("\r\n\t  urn:mail:pk@a \r\n", " PK\n")), true,
       "urn:mail:pk@a", "PK", false, ""},
      {"lower-case pk is no PK", Response(User("urn:mail:x@a", "pk") + User("urn:mail:y@a", "GB")), true,
       "urn:mail:y@a", "GB", false, ""},
      {"other children besides the entries",
       Response("<!--liste-->" + User("urn:mail:pk@a", "PK") + "<COUNT xmlns=\"\">1</COUNT>"), true, "urn:mail:pk@a",
       "PK", false, ""},
      {"characters the code page lacks become ?", Response(User("urn:mail:ş€ā@a", "PK")), true, "urn:mail:ş€?@a",
       "PK", false, ""},
      {"declared encoding plays no part",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>" + Response(User("urn:mail:şğ@a", "PK")), true,
       "urn:mail:şğ@a", "PK", false, ""},
      {"empty response element", Envelope("<CheckUserResponse xmlns=\"http://tempuri.org/\"/>"), false, "", "", false,
       ""},
      {"response holding blanks only", Response(" \r\n "), false, "", "", false, ""},
      {"children but no entry", Response("<!--bos-->"), false, "", "", true, "no \"USER\" entry"},
      {"entry of five children", Response("<USER xmlns=\"\"><A>1</A><ALIAS>x</ALIAS><C/><D/><E/></USER>"), false, "",
       "", true, "List index out of bounds (5)"},
      {"empty alias element", Response(User("", "PK")), false, "", "", true, "List index out of bounds (0)"},
      {"fault names its text", Fault("Aktif Session bulunamadi", "<ERROR_CODE xmlns=\"\">10011</ERROR_CODE>"), false,
       "", "", true, "no \"CheckUserResponse\" element: Aktif Session bulunamadi"},
      {"no Body", "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"/>", false, "", "", true,
       "no \"Body\""},
      {"empty text", "", false, "", "", true, ""},
      {"not well-formed", Response(User("a", "PK")).substr(0, 120), false, "", "", true, ""},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.answer);
    if (c.refused) {
      try {
        JudgeLookupAnswer(c.answer);
        ADD_FAILURE() << "accepted";
      } catch (const Error& e) {
        // An empty expected error is found at position 0 of any message, so those cases only
        // require that some Error is raised.
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      }
      continue;
    }
    const LookupVerdict verdict = JudgeLookupAnswer(c.answer);
    EXPECT_EQ(verdict.listed, c.listed);
    EXPECT_EQ(verdict.alias, c.alias);
    EXPECT_EQ(verdict.unit, c.unit);
  }
}

TEST(TrimControlAndSpace, TrimsEveryCodeUpToTheSpace) {
  // The explicit length of 15 keeps the trailing NUL byte, which the literal alone would end the
  // string at. The 0x7F byte is above the space and stays.
  EXPECT_EQ(TrimControlAndSpace(std::string("\x01\x1f \t\r\nşa b\x7f\v\f\x00", 15)), "şa b\x7f");
  EXPECT_EQ(TrimControlAndSpace(" \r\n"), "");
}

// "%PDF-1.4\n" and "%PDF-" in Base64.
constexpr const char* kPdfBase64 = "JVBERi0xLjQK";

// The answer's bytes fed in pieces as a transport hands them over: every cut point when
// piece is 0 (two pieces), else pieces of that size.
struct Judged {
  PdfAnswer answer;
  PdfContent content;
};

// Feeds the answer in exactly two pieces. With cut equal to the size, the second piece is empty,
// so an empty Take is exercised too.
Judged JudgeCut(std::string_view answer, const InvoiceIdentity& expected, std::size_t cut) {
  Judged judged;
  PdfAnswerReader reader(expected, judged.content);
  reader.Take(answer.substr(0, cut));
  reader.Take(answer.substr(cut));
  judged.answer = reader.Finish();
  return judged;
}

Judged JudgeInPieces(std::string_view answer, const InvoiceIdentity& expected, std::size_t piece) {
  Judged judged;
  PdfAnswerReader reader(expected, judged.content);
  // The last piece is shorter whenever the size is not a multiple of piece.
  for (std::size_t at = 0; at < answer.size(); at += piece) reader.Take(answer.substr(at, piece));
  judged.answer = reader.Finish();
  return judged;
}

PdfAnswer Judge(std::string_view answer, const InvoiceIdentity& expected) {
  PdfContent ignored;
  return JudgePdfAnswer(answer, expected, ignored);
}

std::string PdfAnswerFor(const std::string& invoice_attributes, const std::string& content) {
  // The INVOICE element carries the given attributes before its namespace reset. The content is
  // opened with the exact marker the reader looks for.
  return Envelope("<GetInvoiceResponse xmlns=\"http://tempuri.org/\"><INVOICE TRXID=\"0\"" + invoice_attributes +
                  " xmlns=\"\"><HEADER/>" + std::string(kPdfContentOpenMarker) + content +
                  "</CONTENT></INVOICE></GetInvoiceResponse>");
}

TEST(JudgePdfAnswer, FindsThePdfOnlyWhenTheAnswerIsAboutThisInvoice) {
  const InvoiceIdentity expected{"7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B", "EXO2024000000001"};
  const std::string open(kPdfContentOpenMarker);
  using Finding = PdfAnswer::Finding;
  struct Case {
    const char* name;
    std::string answer;
    Finding finding;
    std::string base64;
  };
  // An answer that names no invoice still counts as this one's, and only a stated UUID or ID that
  // differs makes kOtherInvoice. Code 11105 reads as kNotFound, while 10011, a fault without a
  // code, the empty answer and unparsable text are kUnanswered. Only the first "</CONTENT>" closes
  // the content, so a marker lacking its ">" stays inside the Base64.
  const Case cases[] = {
      {"names this invoice", PdfAnswerFor(" UUID=\"7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B\" ID=\"EXO2024000000001\"",
                                          kPdfBase64),
       Finding::kFound, kPdfBase64},
      {"names it in another letter case and with blanks",
       PdfAnswerFor(" UUID=' 7e57ab1e-0c0d-4e5f-9a0b-1c2d3e4f5a6b ' ID=\"EXO2024000000001\"", kPdfBase64),
       Finding::kFound, kPdfBase64},
      {"names no invoice", PdfAnswerFor("", kPdfBase64), Finding::kFound, kPdfBase64},
      {"bare content, broken lines", open + "JVBE\r\nRi0xLjQK</CONTENT>", Finding::kFound, "JVBE\r\nRi0xLjQK"},
      {"first marker counts", open + kPdfBase64 + "</CONTENT>" + open + "QUJD</CONTENT>", Finding::kFound, kPdfBase64},
      {"another UUID", PdfAnswerFor(" UUID=\"00000000-0C0D-4E5F-9A0B-1C2D3E4F5A6B\" ID=\"EXO2024000000001\"", kPdfBase64),
       Finding::kOtherInvoice, ""},
      {"another number", PdfAnswerFor(" UUID=\"7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B\" ID=\"EXO2024000000002\"", kPdfBase64),
       Finding::kOtherInvoice, ""},
      {"not a PDF", PdfAnswerFor(" UUID=\"7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B\"", "QUJDREVG"), Finding::kNotAPdf, ""},
      {"empty content", open + "</CONTENT>", Finding::kNotAPdf, ""},
      {"no close marker", open + "JVBERi0xLjQK", Finding::kNotAPdf, ""},
      {"an incomplete group only", open + "QUJ</CONTENT>", Finding::kNotAPdf, ""},
      {"the not-found fault", Fault("Fatura bulunamadı", RequestFault("11105", "bulunamadı")), Finding::kNotFound, ""},
      {"a search result without invoices", Envelope("<GetInvoiceResponse xmlns=\"http://tempuri.org/\"/>"),
       Finding::kNotFound, ""},
      {"no session", Fault("Aktif Session bulunamadi", RequestFault("10011", "Aktif Session bulunamadi")),
       Finding::kUnanswered, ""},
      {"a fault without a code", Fault("Sunucu hatası", ""), Finding::kUnanswered, ""},
      {"the empty answer", "", Finding::kUnanswered, ""},
      {"an unreadable answer", "<s:Envelope", Finding::kUnanswered, ""},
      {"content of another type",
       "<CONTENT a:contentType=\"text/plain\" xmlns:a=\"http://www.w3.org/2005/05/xmlmime\">QUJD</CONTENT>",
       Finding::kUnanswered, ""},
      {"content with letters outside ASCII", open + "JVBE\xC5\x9FRi0xLjQK</CONTENT>", Finding::kFound,
       "JVBE\xC5\x9FRi0xLjQK"},
      {"a byte that is no UTF-8 after the content", open + kPdfBase64 + "</CONTENT>\xFF", Finding::kUnanswered, ""},
      {"a character cut at the end", open + kPdfBase64 + "</CONTENT>\xC5", Finding::kUnanswered, ""},
      {"a marker cut short before the real one", open.substr(0, 40) + open + kPdfBase64 + "</CONTENT" + "</CONTENT>",
       Finding::kFound, std::string(kPdfBase64) + "</CONTENT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfContent content;
    const PdfAnswer judged = JudgePdfAnswer(c.answer, expected, content);
    EXPECT_EQ(judged.finding, c.finding);
    if (c.finding == Finding::kFound) {
      EXPECT_EQ(content.base64, c.base64);
      EXPECT_EQ(content.bytes, DecodeBase64Lenient(c.base64));
      // rfind from position 0 only matches at the start, so this checks that the decoded bytes
      // begin with "%PDF-".
      EXPECT_EQ(content.bytes.rfind("%PDF-", 0), 0u);
    }
    // However the transport cuts the answer, the verdict and the content are the same.
    for (std::size_t cut = 0; cut <= c.answer.size(); ++cut) {
      const Judged in_two = JudgeCut(c.answer, expected, cut);
      ASSERT_EQ(in_two.answer.finding, judged.finding) << "cut at " << cut;
      ASSERT_EQ(in_two.answer.detail, judged.detail) << "cut at " << cut;
      if (c.finding == Finding::kFound) {
        ASSERT_EQ(in_two.content.base64, content.base64) << "cut at " << cut;
        ASSERT_EQ(in_two.content.bytes, content.bytes) << "cut at " << cut;
      }
    }
    // The braced list holds ints, and each converts to the piece size in turn.
    for (std::size_t piece : {1, 3, 10, 64}) {
      const Judged in_pieces = JudgeInPieces(c.answer, expected, piece);
      ASSERT_EQ(in_pieces.answer.finding, judged.finding) << "pieces of " << piece;
      if (c.finding == Finding::kFound) {
        ASSERT_EQ(in_pieces.content.base64, content.base64) << "pieces of " << piece;
      }
    }
  }
}

TEST(PdfAnswerReader, HoldsOnlyABoundedHeadBeforeTheContent) {
  const InvoiceIdentity expected{"7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B", "EXO2024000000001"};
  PdfContent content;
  PdfAnswerReader reader(expected, content);
  const std::string filler(1 << 20, ' ');
  // With the bound at 4 MiB, as the expected detail shows, the loop sends five 1 MiB blocks of
  // spaces. That is past the bound before any marker arrives.
  for (std::size_t sent = 0; sent <= kMaxBytesBeforePdf; sent += filler.size()) reader.Take(filler);
  reader.Take(std::string(kPdfContentOpenMarker) + kPdfBase64 + "</CONTENT>");
  const PdfAnswer judged = reader.Finish();
  EXPECT_EQ(judged.finding, PdfAnswer::Finding::kUnanswered);
  EXPECT_EQ(judged.detail, "The integrator's answer holds more than 4 MiB before its PDF");
  // Content that arrives after the bound is exceeded is not decoded.
  EXPECT_TRUE(content.bytes.empty());
}

TEST(JudgePdfAnswer, SaysWhatWasFoundInstead) {
  const InvoiceIdentity expected{"7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B", "EXO2024000000001"};
  // An answer about another invoice records the UUID and ID it named, so the message can say which
  // invoice came back.
  const PdfAnswer other =
      Judge(PdfAnswerFor(" UUID=\"B0B0B0B0-0C0D-4E5F-9A0B-1C2D3E4F5A6B\" ID=\"EXO2024000000009\"", kPdfBase64), expected);
  EXPECT_EQ(other.named_uuid, "B0B0B0B0-0C0D-4E5F-9A0B-1C2D3E4F5A6B");
  EXPECT_EQ(other.named_id, "EXO2024000000009");
  EXPECT_EQ(Judge(std::string(kPdfContentOpenMarker) + "QUJDREVG</CONTENT>", expected).detail,
            "The content of the integrator's answer is no PDF: it starts with 41 42 43 44 45 46, not with \"%PDF-\"");
  // The long description wins over the faultstring "kisa". Without one, the faultstring is taken,
  // as the next check shows.
  EXPECT_EQ(Judge(Fault("kisa", RequestFault("10011", "Aktif Session bulunamadi")), expected).detail,
            "The integrator's answer holds no PDF: Aktif Session bulunamadi");
  EXPECT_EQ(Judge(Fault("Fatura bulunamadi", ""), expected).detail,
            "The integrator's answer holds no PDF: Fatura bulunamadi");
  EXPECT_EQ(Judge("", expected).detail, "The integrator's answer holds no PDF");
  // Empty content yields this detail, while the finding stays kNotAPdf, as the table above
  // expects.
  EXPECT_EQ(Judge(std::string(kPdfContentOpenMarker) + "</CONTENT>", expected).detail,
            "The PDF in the integrator's answer is empty");
}

}  // namespace
}  // namespace dazizud
