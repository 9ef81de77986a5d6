#include "service/pdf_retrieval.h"

#include <algorithm>

#include "service/exchange.h"
#include "service/request_texts.h"
#include "text/transaction_id.h"
#include "text/utf8.h"

namespace dazizud {

PdfContent RetrieveInvoicePdf(Session& session, const std::string& login_result, const std::string& invoice_number,
                              std::string_view submission_day) {
  // One reading of the clock, so the stamp and the search day never straddle midnight.
  const LocalTime now = session.clock.Now();
  const std::string today = SearchDay(now);
  // "yyyy-mm-dd" orders as text; a day after today (the clock was set back) still counts.
  std::string first_day = today;
  std::string last_day = today;
  if (!submission_day.empty()) {
    first_day = std::min(today, std::string(submission_day));
    last_day = std::max(today, std::string(submission_day));
  }
  std::string answer = TakeUtf8Strict(PostRequest(
      session, kGetInvoiceAction,
      GetInvoiceRequestText(login_result, NewTransactionId(session.guids), ActionDate(now), first_day, last_day,
                            invoice_number)));
  return TakePdfContent(std::move(answer));
}

}  // namespace dazizud
