// The invoice PDF retrieval (GetInvoiceRequest): fetches the issued invoice as a PDF.
#pragma once

#include <string>

#include "service/answer_judging.h"
#include "service/session.h"

namespace dazizud {

// Posts GetInvoiceRequest for invoice_number with login_result as the session id and the
// clock's local calendar day as the search window, and cuts the PDF out of the answer
// decoded as UTF-8. Returns its Base64 text as the answer held it and the bytes it decodes
// to. Raises what the transport raises, and AnswerError when the answer holds no PDF or an
// empty one.
PdfContent RetrieveInvoicePdf(Session& session, const std::string& login_result, const std::string& invoice_number);

}  // namespace dazizud
