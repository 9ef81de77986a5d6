// The invoice PDF retrieval: fetches the issued invoice and stores it under its number.
#pragma once

#include <string>

#include "run/run_context.h"

namespace dazizud {

// Posts GetInvoiceRequest for invoice_number with login_result as the session id and today's
// local calendar day as the search window, cuts the PDF out of the answer and writes its
// bytes to run.folder.PdfPath(invoice_number), replacing an earlier file. Returns the PDF's
// Base64 text as the answer held it. Raises what the transport raises, AnswerError when the
// answer holds no PDF or an empty one (nothing is written then), and the save's
// FileCreateError / InOutError.
std::string GetInvoicePdf(RunContext& run, const std::string& login_result, const std::string& invoice_number);

}  // namespace dazizud
