// The invoice PDF retrieval (GetInvoiceRequest): fetches the issued invoice as a PDF. The
// same request serves as the look-up of an invoice whose fate is open.
#pragma once

#include <string>
#include <string_view>

#include "service/pdf_answer.h"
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

// Posts GetInvoiceRequest for invoice_number with login_result as the session id and judges
// the answer (decoded as UTF-8) against expected (service/pdf_answer.h). submission_day
// ("yyyy-mm-dd") is the local day the invoice was submitted; empty means today. Raises what
// the transport raises; every answer that arrived is judged, none raises.
PdfAnswer RetrieveInvoicePdf(Session& session, const std::string& login_result, const std::string& invoice_number,
                             const InvoiceIdentity& expected, std::string_view submission_day = {},
                             PdfSearch search = PdfSearch::kSinceSubmission);

}  // namespace dazizud
