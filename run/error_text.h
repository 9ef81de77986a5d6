// The error box's rule for appending a line.
#pragma once

#include <string>

namespace dazizud {

// When the box is empty or ends with a line break, appends line and a line break; otherwise
// appends a line break and line. So "D", then "", then "R" gives "D\nR\n".
void AppendLineToErrorText(std::string& box, const std::string& line);

}  // namespace dazizud
