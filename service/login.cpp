#include "service/login.h"

#include "service/exchange.h"
#include "service/request_texts.h"
#include "text/markers.h"
#include "text/transaction_id.h"
#include "text/utf8.h"
#include "text/xml_escape.h"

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
  // The id is XML text: the integrator may have written a character as a reference. The
  // requests escape it again, so it must travel as the characters it stands for.
  verdict.result = session.found ? XmlUnescape(session.text) : std::move(session.text);
  verdict.result_without_error_tags = verdict.result;
  RemoveAll(verdict.result_without_error_tags, "<ERROR_CODE>");
  RemoveAll(verdict.result_without_error_tags, "</ERROR_CODE>");
  verdict.user_not_found = verdict.result_without_error_tags == "2005";
  return verdict;
}

LoginVerdict LogIn(Session& session, const std::string& user_name, const std::string& password) {
  const std::string transaction_id = NewTransactionId(session.guids);
  const std::string action_date = ActionDate(session.clock.Now());
  const std::string answer =
      PostRequest(session, kLoginAction, LoginRequestText(transaction_id, action_date, user_name, password));
  return JudgeLoginAnswer(DecodeUtf8Strict(answer));
}

}  // namespace dazizud
