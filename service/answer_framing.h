// How both HTTP transports (libcurl, WinHTTP) judge the framing of an answer, one rule after
// RFC 9112: the final answer's body is delimited by Transfer-Encoding: chunked, by one
// Content-Length, or by the end of the connection. An answer that declares its length twice
// in ways that disagree is refused rather than read by one of them (which one differs from
// stack to stack, and that difference is how answers are smuggled); a compressed answer that
// was never asked for is refused rather than handed on as if it were XML. Interim 1xx answers
// are no answer and are skipped by the transports before this rule is asked.
//
// Each text below is the cause of a failure of kind kFraming (service/soap_errors.h), whose
// message names the endpoint and action after it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dazizud {

struct AnswerFraming {
  bool chunked = false;
  std::optional<std::uint64_t> content_length;  // none: chunked, or until the connection closes
};

// The framing the header fields (name, value) of the final answer declare; the refusal's
// text when they disagree, when a length is not a number, when a transfer coding other than
// chunked is applied, or when the body is compressed (a Content-Encoding other than identity).
struct FramingVerdict {
  AnswerFraming framing;
  std::optional<std::string> refusal;
};
FramingVerdict JudgeFraming(const std::vector<std::pair<std::string, std::string>>& fields);

// The (name, value) fields of header lines ("Name: value", CR LF or LF); the status line and
// lines without a colon are left out.
std::vector<std::pair<std::string, std::string>> HeaderFields(std::string_view head);

// The failure of an answer whose connection ended before its body did.
std::string EndedEarlyText(const AnswerFraming& framing, std::uint64_t received);
// The failure of an answer whose Content-Length is not a decimal number (a negative one, one
// with letters). The value is not named: libcurl refuses such a line before anyone sees it.
std::string InvalidLengthText();
// The failure of a chunked answer whose chunk size line is not a hexadecimal number.
std::string BrokenChunkText();

}  // namespace dazizud
