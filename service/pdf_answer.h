// What the integrator's answer to a PDF retrieval says about one invoice. The sender acts on
// a found PDF only when it is the very invoice it asked about: the answer's INVOICE element
// names the invoice it holds (UUID="..." ID="..."), and the content must be a PDF. And it
// takes an answer as "the integrator does not hold this invoice" only when the integrator
// says so clearly; a fault of any other kind proves nothing either way. Pure: no file,
// window or network.
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

inline constexpr std::string_view kPdfContentOpenMarker =
    "<CONTENT a:contentType=\"application/pdf\" xmlns:a=\"http://www.w3.org/2005/05/xmlmime\">";
inline constexpr std::string_view kPdfContentCloseMarker = "</CONTENT>";

// The integrator's error code for "no invoice with this number in the search window".
inline constexpr std::string_view kInvoiceNotFoundCode = "11105";

struct PdfContent {
  std::string base64;  // the text between the content markers, as the answer holds it
  std::string bytes;   // what it decodes to (Base64 alphabet only; anything else skipped)
};

// The invoice the sender asks about: the document's UUID and its own number (cbc:ID).
// An empty field is not compared.
struct InvoiceIdentity {
  std::string uuid;
  std::string id;
};

struct PdfAnswer {
  enum class Finding {
    kFound,         // this invoice's PDF: pdf holds it
    kNotFound,      // the integrator said clearly that it holds no such invoice
    kOtherInvoice,  // the answer holds the PDF of another invoice (named_uuid, named_id)
    kNotAPdf,       // the answer's content is empty or does not start with "%PDF-"
    kUnanswered,    // anything else: a fault of another kind, an answer that cannot be read
  };
  Finding finding = Finding::kUnanswered;
  PdfContent pdf;          // Found only
  std::string named_uuid;  // the UUID and ID the answer's INVOICE element names, when it does
  std::string named_id;
  // Every finding but Found and OtherInvoice: what the answer held instead, for the error box.
  std::string detail;
};

// Judges a retrieval answer decoded as UTF-8 (the empty text when the body was not UTF-8).
// The answer's storage becomes the PDF's Base64 text, so a large answer is never copied.
// UUIDs are compared in their normal form (XML white space trimmed, letter case ignored),
// numbers with white space trimmed.
PdfAnswer JudgePdfAnswer(std::string&& answer_text, const InvoiceIdentity& expected);

}  // namespace dazizud
