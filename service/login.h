// The log-in that starts every send run (LoginRequest): the integrator answers with a
// session id that the later operations carry in their request header.
#pragma once

#include <string>
#include <string_view>

#include "service/session.h"

namespace dazizud {

// What a login answer (already decoded as UTF-8) means. Only the session marker and the
// ERROR_CODE tags are looked at; the answer is never parsed as XML.
struct LoginVerdict {
  // The text after <SESSION_ID xmlns=""> was found (up to </SESSION_ID>, or empty without it).
  bool session_found = false;
  // The session id (its entities and character references replaced by their characters) when
  // found, otherwise the whole answer text: the login result the PDF retrieval sends as its
  // session id.
  std::string result;
  // result with every "<ERROR_CODE>" and "</ERROR_CODE>" removed (the form's sonucdurumu).
  std::string result_without_error_tags;
  // result_without_error_tags is exactly "2005": the integrator does not know the user.
  bool user_not_found = false;
};

LoginVerdict JudgeLoginAnswer(std::string_view text);

// Posts LoginRequest with user_name and password and judges the answer decoded as UTF-8
// (the empty text when it is not valid UTF-8). A refused login is no failure: the
// integrator's refusal of the submission shows it later. Raises what the transport raises.
LoginVerdict LogIn(Session& session, const std::string& user_name, const std::string& password);

}  // namespace dazizud
