#include "service/login.h"

#include "service/exchange.h"
#include "service/request_texts.h"
#include "text/markers.h"
#include "text/transaction_id.h"
#include "text/utf8.h"

namespace dazizud {

namespace {

void RemoveAll(std::string& text, std::string_view what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

}  // namespace

LoginVerdict JudgeLoginAnswer(std::string_view text) {
  MarkedText session = TextBetween(text, "<SESSION_ID xmlns=\"\">", "</SESSION_ID>");
  LoginVerdict verdict;
  verdict.session_found = session.found;
  verdict.result = std::move(session.text);
  verdict.sonucdurumu = verdict.result;
  RemoveAll(verdict.sonucdurumu, "<ERROR_CODE>");
  RemoveAll(verdict.sonucdurumu, "</ERROR_CODE>");
  verdict.user_not_found = verdict.sonucdurumu == "2005";
  return verdict;
}

std::string Login(RunContext& run, const std::string& user_name, const std::string& /*password*/) {
  const std::string transaction_id = NewTransactionId(run.guids);
  const std::string action_date = ActionDate(run.clock.Now());
  const std::string answer =
      PostRequest(run, kLoginAction, LoginRequestText(transaction_id, action_date, user_name, run.form.pass));

  LoginVerdict verdict = JudgeLoginAnswer(DecodeUtf8Strict(answer));
  if (verdict.session_found) run.form.sessionid = verdict.result;
  run.form.sonucdurumu = std::move(verdict.sonucdurumu);
  if (verdict.user_not_found) run.display.SetStatus(std::string(kUserNotFoundStatus));
  return verdict.result;
}

}  // namespace dazizud
