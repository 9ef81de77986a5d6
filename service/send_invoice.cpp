/*
 * Submits a prepared invoice document to the integrator and records the outcome in the run's form
 * and display. PostSubmission fills the request fields from the run's form, clock and deployment,
 * builds the request text and posts it. SendInvoice decodes the answer strictly as UTF-8, judges
 * it, and then either marks success or fills in the error fields, the error box and the bar.
 */
#include "service/send_invoice.h"

#include "service/answer_judging.h"
#include "service/exchange.h"
#include "service/request_texts.h"
#include "text/cp1254.h"
#include "text/utf8.h"

namespace dazizud {

namespace {

std::string PostSubmission(RunContext& run, const std::string& document_path) {
  SubmissionFields fields;
  fields.session_id = run.form.sessionid;
  fields.uuid = run.form.UUID;
  fields.action_date = ActionDate(run.clock.Now());
  fields.product_domain = run.deployment.ProductDomain;
  fields.receiver_tax_number = run.form.alici_vkntkcn;
  fields.receiver_alias = run.form.usermail;
  fields.sender_tax_number = run.form.vergino;
  fields.sender_alias = run.form.from_mail;
  // The request text is the largest thing a run holds; it goes out of scope before the
  // answer is decoded.
  const std::string request = SendInvoiceRequestText(fields, document_path);
  // A fresh connection keeps the submission off any reused connection, so a connection that dies
  // before answering cannot lead to the invoice being sent again without notice.
  return PostRequest(run, kSendInvoiceAction, request, /*fresh_connection=*/true);
}

}  // namespace

std::string SendInvoice(RunContext& run, const std::string& /*login_result*/, const std::string& document_path) {
  const std::string answer = DecodeUtf8Strict(PostSubmission(run, document_path));
  SubmissionVerdict verdict = JudgeSubmissionAnswer(answer);
  if (verdict.accepted) {
    run.form.Basarili = 1;
    run.display.SetStatus("Gönderim Başarılı.");
    return answer;
  }
  run.form.Basarili = 0;
  run.display.SetStatus("Dosya gönderimde hata var.");
  // Only the working copy is moved out of the verdict; the description is still read from it on
  // the next line.
  run.form.hatamesaji = std::move(verdict.working_copy);
  run.display.SetErrorText(ThroughCp1254(verdict.description));
  run.display.AppendErrorLine("");
  run.display.AppendErrorLine(run.form.responsemesaji);
  run.display.StopTimer1();
  run.display.EnableBar();
  run.display.SetBarCaption("TAMAM");
  return answer;
}

}  // namespace dazizud
