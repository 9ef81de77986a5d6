#include "service/get_invoice_pdf.h"

#include "files/output_files.h"
#include "service/answer_judging.h"
#include "service/exchange.h"
#include "service/request_texts.h"
#include "text/transaction_id.h"
#include "text/utf8.h"

namespace dazizud {

std::string GetInvoicePdf(RunContext& run, const std::string& login_result, const std::string& invoice_number) {
  // One reading of the clock, so the stamp and the search day never straddle midnight.
  const LocalTime now = run.clock.Now();
  const std::string answer = DecodeUtf8Strict(PostRequest(
      run, kGetInvoiceAction,
      GetInvoiceRequestText(login_result, NewTransactionId(run.guids), ActionDate(now), SearchDay(now),
                            invoice_number)));
  PdfContent content = ExtractPdfContent(answer);
  // The bytes are those SaveBase64Pdf would decode; they were decoded once already to refuse
  // an empty PDF, so they are written as they are.
  SaveWholeFile(run.folder.PdfPath(invoice_number), content.bytes);
  return std::move(content.base64);
}

}  // namespace dazizud
