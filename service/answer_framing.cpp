/*
 * Reads the header fields of an HTTP answer and decides how its body is delimited. HeaderFields
 * turns raw header lines into (name, value) pairs. JudgeFraming then walks those pairs once,
 * gathering Content-Length values and transfer codings. It returns a refusal text at the first
 * conflict or unsupported form, or else the framing. The text functions at the end give the
 * failure causes the transports report.
 */
#include "service/answer_framing.h"

#include <charconv>

#include "service/content_type_rule.h"

namespace dazizud {

namespace {

// Leading spaces and tabs go, and trailing spaces, tabs and CR go. So "  5 \r" becomes "5".
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The comma-separated members of a field value, trimmed, empty ones left out.
std::vector<std::string_view> Members(std::string_view value) {
  std::vector<std::string_view> members;
  for (;;) {
    const size_t comma = value.find(',');
    const std::string_view member = Trim(value.substr(0, comma));
    if (!member.empty()) members.push_back(member);
    if (comma == std::string_view::npos) return members;
    value.remove_prefix(comma + 1);
  }
}

// Only a run of decimal digits filling the whole text is a number. "+5", "-1" and "12abc" give
// none, and so does a value past the uint64 range, which from_chars reports as
// result_out_of_range.
std::optional<std::uint64_t> Digits(std::string_view text) {
  std::uint64_t number = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

// Fields are judged in the order given, and the first refusal met is returned. So a
// Content-Encoding: gzip ahead of a bad Content-Length reports the compression.
FramingVerdict JudgeFraming(const std::vector<std::pair<std::string, std::string>>& fields) {
  FramingVerdict verdict;
  std::vector<std::string_view> codings;
  for (const auto& [name, value] : fields) {
    // Header names are compared without regard to letter case, so "content-length" and
    // "TRANSFER-ENCODING" are recognised too.
    if (EqualsIgnoringAsciiCase(name, "Content-Length")) {
      const std::vector<std::string_view> members = Members(value);
      // A refusal comes back with a default framing, which callers ignore.
      if (members.empty()) return {{}, InvalidLengthText()};
      for (std::string_view member : members) {
        const std::optional<std::uint64_t> length = Digits(member);
        if (!length) return {{}, InvalidLengthText()};
        // Repeated lengths are checked across all Content-Length fields and all members of each.
        // "5, 5" keeps 5, while "5, 6" is refused naming 5 and 6.
        if (verdict.framing.content_length && *verdict.framing.content_length != *length) {
          return {{},
                  "The answer declares two different lengths: Content-Length " +
                      std::to_string(*verdict.framing.content_length) + " and " + std::to_string(*length)};
        }
        verdict.framing.content_length = length;
      }
    } else if (EqualsIgnoringAsciiCase(name, "Transfer-Encoding")) {
      // Codings from every Transfer-Encoding field are collected and judged together after the
      // loop. So the conflict with Content-Length is found whichever field comes first.
      for (std::string_view member : Members(value)) codings.push_back(member);
    } else if (EqualsIgnoringAsciiCase(name, "Content-Encoding")) {
      for (std::string_view member : Members(value)) {
        if (!EqualsIgnoringAsciiCase(member, "identity")) {
          // The message quotes the field's whole trimmed value, not just the offending member. A
          // Content-Encoding with no members passes.
          return {{}, "The answer is compressed (Content-Encoding: " + std::string(Trim(value)) +
                          "), which was not asked for"};
        }
      }
    }
  }
  if (!codings.empty()) {
    // Only a single coding that is exactly "chunked" is accepted. "gzip, chunked" is refused and
    // names every coding, joined by ", ".
    if (codings.size() != 1 || !EqualsIgnoringAsciiCase(codings.front(), "chunked")) {
      std::string named;
      for (std::string_view coding : codings) named += (named.empty() ? "" : ", ") + std::string(coding);
      return {{}, "The answer's Transfer-Encoding is not supported: " + named};
    }
    if (verdict.framing.content_length) {
      return {{}, "The answer declares its length twice: Content-Length and Transfer-Encoding: chunked"};
    }
    verdict.framing.chunked = true;
  }
  // With no length and no coding, both framing members stay unset, meaning the body runs until the
  // connection closes.
  return verdict;
}

// Splits on LF and drops one CR before it. Then "HTTP/1.1 200 OK\r\nA:  b \r\nX-Odd\n" gives only
// ("A", "b"): the status line and the line without a colon are skipped.
std::vector<std::pair<std::string, std::string>> HeaderFields(std::string_view head) {
  std::vector<std::pair<std::string, std::string>> fields;
  while (!head.empty()) {
    const size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t colon = line.find(':');
    // The status line is skipped even though it has no colon, so that a status line holding one is
    // not read as a field either.
    if (colon == std::string_view::npos || line.starts_with("HTTP/")) continue;
    fields.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
  }
  return fields;
}

std::string EndedEarlyText(const AnswerFraming& framing, std::uint64_t received) {
  if (framing.chunked) return "The connection closed before the answer's last chunk";
  // When neither chunked nor a length is set, the text reads "of 0 bytes".
  return "The connection closed before the answer's end: " + std::to_string(received) + " of " +
         std::to_string(framing.content_length.value_or(0)) + " bytes";
}

std::string InvalidLengthText() { return "The answer's Content-Length is not a length of bytes"; }

std::string BrokenChunkText() { return "The answer's chunked framing is broken: a chunk size is not a number"; }

}  // namespace dazizud
