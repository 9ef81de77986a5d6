/*
 * Turns a '|'-separated fault text into a FaultRule and decides, per request, which control-file
 * line applies. ParseFaultText resets the rule and hands each trimmed item to ApplyItem, which
 * sets flags for bare words and validates valued items. FaultControl::Take rereads the whole file
 * on every call. Under its mutex it remembers the last text and the line indexes consumed by
 * "once" rules, and forgets them whenever the text changes.
 */
#include "standin/fault_rules.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace dazizud::standin {
namespace {

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

template <typename T>
bool ToNumber(const std::string& text, T* value) {
  // The whole string must be consumed, so "12x" and "" are rejected; out-of-range values fail too,
  // and unsigned targets refuse a leading '-', so "oversize=-1" fails.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool IsDate(const std::string& s) {
  // Checks shape only: "2021-03-10" passes and "2021-3-10" fails; month and day ranges are not
  // checked.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Bare words and name=value items are matched separately, so "stall" and "stall=30" are both valid
// but "once=1" is not; a later item overrides an earlier one, e.g. "delay=5|delay=9" gives 9.
bool ApplyItem(const std::string& item, FaultRule* rule) {
  const auto eq = item.find('=');
  const std::string name = eq == std::string::npos ? item : item.substr(0, eq);
  const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
  const bool has_value = eq != std::string::npos;
  if (!has_value) {
    if (name == "stall") rule->stall = true;
    else if (name == "invalid-utf8") rule->invalid_utf8 = true;
    else if (name == "truncate") rule->truncate = true;
    else if (name == "reset") rule->reset = true;
    else if (name == "fault-no-code") rule->fault_no_code = true;
    else if (name == "close-before-answer") rule->close_before_answer = true;
    else if (name == "accept-then-close") rule->accept_then_close = true;
    else if (name == "once") rule->once = true;
    else if (name == "other-invoice") rule->other_invoice = true;
    else if (name == "not-pdf") rule->not_pdf = true;
    else return false;
    return true;
  }
  if (name == "delay") return ToNumber(value, &rule->delay_ms) && rule->delay_ms >= 0;
  if (name == "stall") {
    int seconds = 0;
    if (!ToNumber(value, &seconds) || seconds < 0) return false;
    rule->stall = true;
    rule->stall_seconds = seconds;
    return true;
  }
  if (name == "trickle" || name == "trickle-body") {
    // The flag is set before the rate is validated; a failed rate still makes the whole parse
    // fail.
    rule->trickle_body_only = name == "trickle-body";
    return ToNumber(value, &rule->trickle_bytes_per_second) && rule->trickle_bytes_per_second > 0;
  }
  if (name == "pdf-ready-after")
    return ToNumber(value, &rule->pdf_ready_after_seconds) && rule->pdf_ready_after_seconds >= 0;
  if (name == "status") {
    // "404 Not Found", "404" or "404 " (empty reason).
    const auto space = value.find(' ');
    int code = 0;
    // Only three-digit codes are accepted, so "42" is refused.
    if (!ToNumber(value.substr(0, space), &code) || code < 100 || code > 999) return false;
    rule->status = code;
    rule->reason = space == std::string::npos ? std::string() : value.substr(space + 1);
    return true;
  }
  if (name == "content-type") {
    rule->replace_content_type = true;
    // Only the word "none" suppresses the header; an empty value sets an empty Content-Type.
    if (value == "none") rule->content_type.reset();
    else rule->content_type = value;
    return true;
  }
  if (name == "oversize" || name == "oversize-chunked") {
    uint64_t size = 0;
    if (!ToNumber(value, &size)) return false;
    rule->oversize = size;
    // Both spellings share one size field; the last one given decides the chunked flag.
    rule->oversize_chunked = name == "oversize-chunked";
    return true;
  }
  if (name == "pdf-size") {
    uint64_t size = 0;
    if (!ToNumber(value, &size)) return false;
    rule->pdf_size = size;
    return true;
  }
  if (name == "body-cut") {
    uint64_t size = 0;
    if (!ToNumber(value, &size)) return false;
    rule->body_cut = size;
    return true;
  }
  if (name == "header-padding") {
    uint64_t size = 0;
    if (!ToNumber(value, &size)) return false;
    rule->header_padding = size;
    return true;
  }
  if (name == "fault") {
    if (value.empty()) return false;
    rule->fault_code = value;
    return true;
  }
  // Signed, so negative offsets such as -1 are accepted.
  if (name == "acceptance-day-offset") return ToNumber(value, &rule->acceptance_day_offset);
  if (name == "clock") {
    if (!IsDate(value)) return false;
    rule->clock = value;
    return true;
  }
  return false;
}

}  // namespace

bool ParseFaultText(const std::string& text, FaultRule* rule, std::string* error) {
  *rule = FaultRule{};
  std::istringstream in(text);
  std::string item;
  // '|' always separates items, so no value can contain one; empty items such as those in "a||b"
  // are skipped.
  while (std::getline(in, item, '|')) {
    // A status reason keeps its inner spaces; only the ends of an item are trimmed.
    item = Trim(item);
    if (item.empty()) continue;
    if (!ApplyItem(item, rule)) {
      *error = "bad fault item '" + item + "'";
      return false;
    }
  }
  return true;
}

FaultControl::FaultControl(std::string control_file) : file_(std::move(control_file)) {}

FaultRule FaultControl::Take(const std::string& operation) {
  // An empty path gives the default rule without touching the file; a missing file reads as empty
  // text and also yields the default rule.
  if (file_.empty()) return {};
  std::ifstream in(file_, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  const std::string text = content.str();

  std::lock_guard lock(mutex_);
  // The whole text is compared, so any edit (such as a new "generation" number) re-arms consumed
  // "once" lines, while an unchanged file keeps them consumed.
  if (text != last_text_) {
    last_text_ = text;
    consumed_lines_.clear();
  }
  std::istringstream lines(text);
  std::string line;
  int wildcard_line = -1;
  int named_line = -1;
  std::string wildcard_text, named_text;
  for (int index = 0; std::getline(lines, line); ++index) {
    line = Trim(line);
    // index counts every raw line, including blanks and comments, so a consumed index keeps naming
    // the same line while the text is unchanged.
    if (line.empty() || line[0] == '#' || consumed_lines_.count(index)) continue;
    const auto space = line.find(' ');
    const std::string op = line.substr(0, space);
    const std::string text_part = space == std::string::npos ? std::string() : line.substr(space + 1);
    // The first unconsumed line for the operation wins; a wildcard line is used only when no named
    // line remains.
    if (op == operation && named_line < 0) {
      named_line = index;
      named_text = text_part;
    } else if (op == "*" && wildcard_line < 0) {
      wildcard_line = index;
      wildcard_text = text_part;
    }
  }
  const int chosen = named_line >= 0 ? named_line : wildcard_line;
  if (chosen < 0) return {};
  FaultRule rule;
  std::string error;
  // A bad line is reported on stderr and treated as no fault; it is never consumed, so it is
  // reported again on each request.
  if (!ParseFaultText(named_line >= 0 ? named_text : wildcard_text, &rule, &error)) {
    std::cerr << "dazizud-standin: control file line " << chosen + 1 << ": " << error << '\n';
    return {};
  }
  // Only the chosen line is consumed; for example, a "LoginRequest stall|once" line is skipped
  // afterwards and the "*" line takes over.
  if (rule.once) consumed_lines_.insert(chosen);
  return rule;
}

}  // namespace dazizud::standin
