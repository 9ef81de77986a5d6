#include "service/pdf_retrieval.h"

#include <algorithm>

#include "service/exchange.h"
#include "service/request_texts.h"
#include "text/calendar_day.h"
#include "text/transaction_id.h"

namespace dazizud {

RetrievedPdf RetrieveInvoicePdf(Session& session, const std::string& login_result, const std::string& invoice_number,
                                const InvoiceIdentity& expected, const PdfTargets& targets,
                                std::string_view submission_day, PdfSearch search) {
  // One reading of the clock, so the stamp and the search day never straddle midnight.
  const LocalTime now = session.clock.Now();
  const std::string today = SearchDay(now);
  const std::string submitted = IsCalendarDay(submission_day) ? std::string(submission_day) : today;
  // "yyyy-mm-dd" orders as text; a submission day after today (the clock was set back) still
  // counts.
  std::string first_day = std::min(today, submitted);
  std::string last_day = std::max(today, submitted);
  if (search == PdfSearch::kAroundSubmission) {
    first_day = DaysAfter(first_day, -1);
    last_day = DaysAfter(last_day, 1);
  }
  RetrievedPdf retrieved;
  retrieved.pdf = StagedPdf(targets.pdf_path, targets.text_path);
  PdfAnswerReader answer(expected, retrieved.pdf);
  PostRequest(session, kGetInvoiceAction,
              GetInvoiceRequestText(login_result, NewTransactionId(session.guids), ActionDate(now), first_day, last_day,
                                    invoice_number),
              answer);
  static_cast<PdfAnswer&>(retrieved) = answer.Finish();
  // Only this invoice's PDF is kept for the run to store; anything else goes with its
  // temporaries now.
  if (retrieved.finding != PdfAnswer::Finding::kFound) retrieved.pdf = StagedPdf();
  return retrieved;
}

}  // namespace dazizud
