/*
 * Posts the receiver lookup for a tax number and saves the raw answer to the folder's lookup file.
 * It then strictly decodes and judges the answer, and copies the chosen entry's alias and unit
 * into the form, or leaves a message when nobody is listed.
 */
#include "service/check_user.h"

#include "files/output_files.h"
#include "service/answer_judging.h"
#include "service/exchange.h"
#include "service/request_texts.h"
#include "text/utf8.h"

namespace dazizud {

std::string CheckUser(RunContext& run, const std::string& /*login_result*/, const std::string& receiver_tax_number) {
  const std::string raw = PostRequest(
      run, kCheckUserAction,
      CheckUserRequestText(run.form.sessionid, run.form.UUID, ActionDate(run.clock.Now()),
                           run.deployment.ProductDomain, receiver_tax_number));
  // Saved first, so the answer is on disk for whoever looks into a failure below.
  SaveWholeFile(run.folder.LookupAnswerFile(), raw);

  LookupVerdict verdict = JudgeLookupAnswer(DecodeUtf8Strict(raw));
  if (verdict.listed) {
    run.form.usermail = std::move(verdict.alias);
    run.form.userunit = std::move(verdict.unit);
  } else {
    // In this branch usermail and userunit keep whatever values they held before.
    run.form.responsemesaji = std::string(kNobodyListedMessage);
  }
  return verdict.document_text;
}

}  // namespace dazizud
