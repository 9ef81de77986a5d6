/*
 * Parses "yyyy-mm-dd" by fixed character positions into a std::chrono date and lets
 * year_month_day::ok decide whether the day exists. IsCalendarDay only asks whether that parse
 * succeeds. DaysAfter shifts the parsed day through sys_days and writes it back in the same
 * zero-padded form.
 */
#include "text/calendar_day.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace dazizud {

namespace {

std::optional<std::chrono::year_month_day> ParseDay(std::string_view day) {
  // The width is fixed: "2023-2-09" has nine characters and fails here, and a sign or a space in a
  // field fails the digit check below.
  if (day.size() != 10 || day[4] != '-' || day[7] != '-') return std::nullopt;
  int fields[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t lengths[3] = {4, 2, 2};
  for (int f = 0; f < 3; ++f) {
    for (std::size_t i = starts[f]; i < starts[f] + lengths[f]; ++i) {
      if (day[i] < '0' || day[i] > '9') return std::nullopt;
      fields[f] = fields[f] * 10 + (day[i] - '0');
    }
  }
  // Digits alone do not make a day: "2023-02-29" gets through the loop, and ok() then rejects it.
  const std::chrono::year_month_day date{std::chrono::year{fields[0]},
                                         std::chrono::month{static_cast<unsigned>(fields[1])},
                                         std::chrono::day{static_cast<unsigned>(fields[2])}};
  if (!date.ok()) return std::nullopt;
  return date;
}

}  // namespace

bool IsCalendarDay(std::string_view day) { return ParseDay(day).has_value(); }

std::string DaysAfter(std::string_view day, int days) {
  const std::optional<std::chrono::year_month_day> date = ParseDay(day);
  if (!date) return std::string(day);
  // Counting in sys_days makes month and year carries come out on their own: 2024-02-28 + 1 gives
  // 2024-02-29, and 2021-12-31 + 1 gives 2022-01-01.
  const std::chrono::year_month_day shifted{std::chrono::sys_days{*date} + std::chrono::days{days}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(shifted.year()),
                static_cast<unsigned>(shifted.month()), static_cast<unsigned>(shifted.day()));
  return text;
}

}  // namespace dazizud
