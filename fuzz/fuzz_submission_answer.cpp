// Judging the submission's answer over arbitrary bodies: never a crash, and never "accepted"
// for an answer that carries the integrator's error code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "service/answer_judging.h"
#include "base/errors.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = dazizud::DecodeUtf8Strict(std::string_view(reinterpret_cast<const char*>(data), size));
  const dazizud::SubmissionVerdict verdict = dazizud::JudgeSubmissionAnswer(text);
  if (verdict.accepted && (dazizud::HasErrorCode(text) || text.empty())) __builtin_trap();
  if (verdict.accepted && !verdict.description.empty()) __builtin_trap();
  return 0;
}
