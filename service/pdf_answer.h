// What the integrator's answer to a PDF retrieval says about one invoice. The sender acts on
// a found PDF only when it is the very invoice it asked about: the answer's INVOICE element
// names the invoice it holds (UUID="..." ID="..."), and the content must be a PDF. And it
// takes an answer as "the integrator does not hold this invoice" only when the integrator
// says so clearly; a fault of any other kind proves nothing either way. Pure: no file,
// window or network; the content goes wherever the caller's output puts it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "service/transport.h"
#include "text/base64.h"
#include "text/utf8.h"

namespace dazizud {

inline constexpr std::string_view kPdfContentOpenMarker =
    "<CONTENT a:contentType=\"application/pdf\" xmlns:a=\"http://www.w3.org/2005/05/xmlmime\">";
inline constexpr std::string_view kPdfContentCloseMarker = "</CONTENT>";

// The integrator's error code for "no invoice with this number in the search window".
inline constexpr std::string_view kInvoiceNotFoundCode = "11105";

// The invoice the sender asks about: the document's UUID and its own number (cbc:ID).
// An empty field is not compared.
struct InvoiceIdentity {
  std::string uuid;
  std::string id;
};

struct PdfAnswer {
  enum class Finding {
    kFound,         // this invoice's PDF: the content went to the answer's PdfContentOutput
    kNotFound,      // the integrator said clearly that it holds no such invoice
    kOtherInvoice,  // the answer holds the PDF of another invoice (named_uuid, named_id)
    kNotAPdf,       // the answer's content is empty or does not start with "%PDF-"
    kUnanswered,    // anything else: a fault of another kind, an answer that cannot be read
  };
  Finding finding = Finding::kUnanswered;
  std::string named_uuid;  // the UUID and ID the answer's INVOICE element names, when it does
  std::string named_id;
  // Every finding but Found and OtherInvoice: what the answer held instead, for the error box.
  std::string detail;
};

// Where the content of an answer goes as it arrives: the Base64 text between the content
// markers, in whole UTF-8 characters, and the bytes it decodes to (Base64 alphabet only,
// anything else skipped). Only content of the invoice asked about is given; what it holds
// counts only when the finding is kFound.
class PdfContentOutput {
 public:
  virtual ~PdfContentOutput() = default;
  virtual void TakeText(std::string_view base64_text) = 0;
  virtual void TakeBytes(std::string_view pdf_bytes) = 0;
};

// The content held in memory.
struct PdfContent : PdfContentOutput {
  std::string base64;
  std::string bytes;
  void TakeText(std::string_view text) override { base64.append(text); }
  void TakeBytes(std::string_view pdf_bytes) override { bytes.append(pdf_bytes); }
};

// Judges a retrieval answer as its bytes arrive, holding only what comes before its content
// (at most kMaxBytesBeforePdf) and a few bytes at a time of the rest: the content goes on to
// the output as it comes. The answer counts as UTF-8 text only when all of it is valid UTF-8,
// else as the empty text. UUIDs are compared in their normal form (XML white space trimmed,
// letter case ignored), numbers with white space trimmed.
class PdfAnswerReader : public AnswerSink {
 public:
  PdfAnswerReader(InvoiceIdentity expected, PdfContentOutput& output);
  void Take(std::string_view bytes) override;
  // The finding, once the whole answer was taken.
  PdfAnswer Finish();

 private:
  enum class Phase { kHead, kContent, kAfterContent, kOtherInvoice, kHeadTooLong };
  void TakeHead(std::string_view text);
  void TakeContent(std::string_view text);
  void ScanContent(std::string_view text);
  void Emit(std::string_view text);

  InvoiceIdentity expected_;
  PdfContentOutput& output_;
  Utf8StreamCheck utf8_;
  Phase phase_ = Phase::kHead;
  std::string head_;            // the answer up to its content marker
  std::string carry_;           // content bytes that may begin the close marker
  Base64LenientDecoder decoder_;
  std::string decoded_;         // scratch for one piece's bytes
  std::string first_bytes_;     // the content's first bytes, for judging and naming it
  std::uint64_t content_bytes_ = 0;
  PdfAnswer judged_;
};

// An answer holding more than this before its PDF content is judged unreadable.
inline constexpr std::size_t kMaxBytesBeforePdf = 4 << 20;

// Judges a whole retrieval answer (its bytes as they arrived) with PdfAnswerReader.
PdfAnswer JudgePdfAnswer(std::string_view answer_bytes, const InvoiceIdentity& expected, PdfContentOutput& output);

}  // namespace dazizud
