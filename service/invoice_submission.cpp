#include "service/invoice_submission.h"

#include "platform/code_page.h"
#include "service/answer_judging.h"
#include "service/exchange.h"
#include "service/request_texts.h"
#include "service/submission_body.h"
#include "text/markers.h"
#include "text/utf8.h"

namespace dazizud {

namespace {

std::string PostSubmission(Session& session, const InvoiceToSubmit& invoice,
                           const std::function<void()>& before_sending) {
  SubmissionFields fields;
  fields.session_id = invoice.session_id;
  fields.uuid = invoice.uuid;
  fields.action_date = ActionDate(session.clock.Now());
  fields.product_domain = session.product_domain;
  fields.receiver_tax_number = invoice.receiver_tax_number;
  fields.receiver_alias = invoice.receiver_alias;
  fields.sender_tax_number = invoice.sender_tax_number;
  fields.sender_alias = invoice.sender_alias;
  SubmissionBody body(fields, invoice.document_path, invoice.document_stamp);
  if (before_sending) before_sending();
  return PostRequest(session, kSendInvoiceAction, body);
}

}  // namespace

SubmissionResult SubmitInvoice(Session& session, const InvoiceToSubmit& invoice,
                               const std::function<void()>& before_sending) {
  SubmissionResult result;
  result.answer = DecodeUtf8Strict(PostSubmission(session, invoice, before_sending));
  SubmissionVerdict verdict = JudgeSubmissionAnswer(result.answer);
  result.accepted = verdict.accepted;
  result.inconclusive = verdict.inconclusive;
  if (verdict.accepted) return result;
  // The error box shows the description as the point-of-sale system's code page holds it:
  // a character the code page lacks reads "?" there, so it reads "?" here too.
  result.error_text = ThroughSystemCodePage(verdict.description);
  const MarkedText code = TextBetween(result.answer, kErrorCodeMarker, "</ERROR_CODE>");
  if (code.found) result.error_code = code.text;
  result.working_copy = std::move(verdict.working_copy);
  return result;
}

}  // namespace dazizud
