// The invoice PDF retrieval (GetInvoiceRequest): fetches the issued invoice as a PDF.
#pragma once

#include <string>
#include <string_view>

#include "service/answer_judging.h"
#include "service/session.h"

namespace dazizud {

// Posts GetInvoiceRequest for invoice_number with login_result as the session id and the
// clock's local calendar day as the search window, and cuts the PDF out of the answer
// decoded as UTF-8. Returns its Base64 text as the answer held it and the bytes it decodes
// to. Raises what the transport raises, and AnswerError when the answer holds no PDF or an
// empty one (the integrator's "not found" among them).
// submission_day ("yyyy-mm-dd", the local day the invoice was submitted) widens the window to
// run from that day to today, so an invoice submitted before midnight is found the next
// morning; empty, or today, leaves the one day.
PdfContent RetrieveInvoicePdf(Session& session, const std::string& login_result, const std::string& invoice_number,
                              std::string_view submission_day = {});

}  // namespace dazizud
