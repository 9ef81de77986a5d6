// Calendar days written "yyyy-mm-dd", as the PDF retrieval's search window and the send
// journal write them.
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

// True for a valid Gregorian date in the form "yyyy-mm-dd".
bool IsCalendarDay(std::string_view day);

// The day so many days after (or, negative, before) day; day unchanged when it is not a valid
// "yyyy-mm-dd" date.
std::string DaysAfter(std::string_view day, int days);

}  // namespace dazizud
