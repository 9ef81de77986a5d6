// The log-in that starts every send run: the integrator answers with a session id that the
// later operations carry in their request header.
#pragma once

#include <string>
#include <string_view>

#include "run/run_context.h"

namespace dazizud {

// What a login answer (already decoded as UTF-8) means. Only the session marker and the
// ERROR_CODE tags are looked at; the answer is never parsed as XML.
struct LoginVerdict {
  // The text after <SESSION_ID xmlns=""> was found (up to </SESSION_ID>, or empty without it).
  bool session_found = false;
  // The session id when found, otherwise the whole answer text.
  std::string result;
  // result with every "<ERROR_CODE>" and "</ERROR_CODE>" removed.
  std::string sonucdurumu;
  // sonucdurumu is exactly "2005": the integrator does not know the user.
  bool user_not_found = false;
};

LoginVerdict JudgeLoginAnswer(std::string_view text);

// The status text shown when the integrator does not know the user.
inline constexpr std::string_view kUserNotFoundStatus = "Kullanıcı bulunamadı.";

// Posts LoginRequest with user_name as USER_NAME and the form's pass as PASSWORD (the send
// run passes the same value as password; the form field is what is sent). Then, by
// JudgeLoginAnswer: a found session id goes into run.form.sessionid (otherwise it keeps its
// value), run.form.sonucdurumu gets the result without ERROR_CODE tags, and the status shows
// kUserNotFoundStatus when that is exactly 2005. Returns the result: the session id, or the
// whole answer when it held none. A transport failure propagates and changes nothing.
std::string Login(RunContext& run, const std::string& user_name, const std::string& password);

}  // namespace dazizud
