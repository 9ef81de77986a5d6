// The receiver lookup's answer handling over arbitrary answer bodies: decoded as the sender
// decodes them, then parsed and walked. Refusals are errors of the sender's own kinds; any
// other exception, a crash or a leak is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "service/answer_judging.h"
#include "base/errors.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  try {
    const dazizud::LookupVerdict verdict = dazizud::JudgeLookupAnswer(dazizud::DecodeUtf8Strict(body));
    if (!verdict.listed && !verdict.alias.empty()) __builtin_trap();
  } catch (const dazizud::Error&) {
  }
  return 0;
}
