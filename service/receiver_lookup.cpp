#include "service/receiver_lookup.h"

#include "service/answer_judging.h"
#include "service/exchange.h"
#include "service/request_texts.h"
#include "text/utf8.h"

namespace dazizud {

std::string PostReceiverLookup(Session& session, const std::string& session_id, const std::string& uuid,
                               const std::string& receiver_tax_number) {
  return PostRequest(session, kCheckUserAction,
                     CheckUserRequestText(session_id, uuid, ActionDate(session.clock.Now()), session.product_domain,
                                          receiver_tax_number));
}

LookupResult ReadLookupAnswer(std::string_view raw_answer) {
  LookupVerdict verdict = JudgeLookupAnswer(DecodeUtf8Strict(raw_answer));
  LookupResult result;
  result.listed = verdict.listed;
  if (verdict.listed) {
    result.alias = std::move(verdict.alias);
    result.unit = std::move(verdict.unit);
  } else {
    result.message = std::string(kNobodyListedMessage);
  }
  return result;
}

}  // namespace dazizud
