// Judging the login's answer over arbitrary bodies, checked against the marker rules: the
// result is the session id (its entities replaced) when the marker is there and the whole text
// otherwise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "service/login.h"
#include "text/markers.h"
#include "text/utf8.h"
#include "text/xml_escape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = dazizud::DecodeUtf8Strict(std::string_view(reinterpret_cast<const char*>(data), size));
  const dazizud::LoginVerdict verdict = dazizud::JudgeLoginAnswer(text);
  const dazizud::MarkedText session = dazizud::TextBetween(text, "<SESSION_ID xmlns=\"\">", "</SESSION_ID>");
  const std::string expected = session.found ? dazizud::XmlUnescape(session.text) : session.text;
  if (verdict.session_found != session.found || verdict.result != expected) __builtin_trap();
  if (verdict.user_not_found != (verdict.result_without_error_tags == "2005")) __builtin_trap();
  return 0;
}
