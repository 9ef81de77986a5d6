/*
 * Appends one line to the error box's text, placing the line break before or after it depending on
 * how the text ends.
 */
#include "run/error_text.h"

namespace dazizud {

void AppendLineToErrorText(std::string& box, const std::string& line) {
  if (box.empty() || box.back() == '\n') {
    box += line;
    box += '\n';
  } else {
    box += '\n';
    box += line;
  }
}

}  // namespace dazizud
