#include "service/pdf_retrieval.h"

#include "service/exchange.h"
#include "service/request_texts.h"
#include "text/transaction_id.h"
#include "text/utf8.h"

namespace dazizud {

PdfContent RetrieveInvoicePdf(Session& session, const std::string& login_result, const std::string& invoice_number) {
  // One reading of the clock, so the stamp and the search day never straddle midnight.
  const LocalTime now = session.clock.Now();
  std::string answer = TakeUtf8Strict(PostRequest(
      session, kGetInvoiceAction,
      GetInvoiceRequestText(login_result, NewTransactionId(session.guids), ActionDate(now), SearchDay(now),
                            invoice_number)));
  return TakePdfContent(std::move(answer));
}

}  // namespace dazizud
