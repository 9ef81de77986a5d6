// The invoice PDF retrieval (GetInvoiceRequest): fetches the issued invoice as a PDF. The
// same request serves as the look-up of an invoice whose fate is open.
#pragma once

#include <string>
#include <string_view>

#include "service/pdf_answer.h"
#include "service/staged_pdf.h"
#include "service/session.h"

namespace dazizud {

// How wide the search window is, in local calendar days.
enum class PdfSearch {
  // From the submission's day through today: one day, unless the run crossed midnight. The
  // retrieval right after an acceptance.
  kSinceSubmission,
  // From the day before the submission's day through the day after today: the look-up of an
  // invoice whose fate is open, wide enough for a clock or zone skew between the sender and
  // the integrator around midnight.
  kAroundSubmission,
};

// Where a found PDF goes: the PDF file and the file of its Base64 text.
struct PdfTargets {
  std::string pdf_path;
  std::string text_path;
};

// A retrieval's finding and, when it is kFound, the PDF and its text staged for their
// targets, ready to be committed.
struct RetrievedPdf : PdfAnswer {
  StagedPdf pdf;
};

// Posts GetInvoiceRequest for invoice_number with login_result as the session id and judges
// the answer as it arrives against expected (service/pdf_answer.h), its content written into
// the targets' temporaries on the way. submission_day ("yyyy-mm-dd") is the local day the
// invoice was submitted; empty means today. Raises what the transport raises; every answer
// that arrived is judged, none raises (a file that could not be written raises when it is
// committed).
RetrievedPdf RetrieveInvoicePdf(Session& session, const std::string& login_result, const std::string& invoice_number,
                                const InvoiceIdentity& expected, const PdfTargets& targets,
                                std::string_view submission_day = {}, PdfSearch search = PdfSearch::kSinceSubmission);

}  // namespace dazizud
