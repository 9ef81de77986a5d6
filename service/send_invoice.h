// The invoice submission: hands the document to the integrator and records its verdict.
#pragma once

#include <string>

#include "run/run_context.h"

namespace dazizud {

// Posts SendInvoiceRequest carrying the document's own bytes as Base64, on a connection of its
// own (so a dying connection can never make the invoice go out twice). Judges the decoded
// answer with JudgeSubmissionAnswer:
// - accepted: run.form.Basarili = 1, status "Gönderim Başarılı.";
// - rejected: Basarili = 0, status "Dosya gönderimde hata var.", hatamesaji = the working copy,
//   the error box set to the description (through Windows-1254) followed by an empty line and
//   responsemesaji, the bar enabled with "TAMAM".
// Returns the decoded answer text (empty when it was not valid UTF-8). login_result is not
// read. Raises what the transport raises and FileOpenError when the document is unreadable;
// Basarili is then untouched.
std::string SendInvoice(RunContext& run, const std::string& login_result, const std::string& document_path);

}  // namespace dazizud
