/*
 * Keeps error lines in the string the tests and console read, joined by AppendLineToErrorText's
 * rule.
 */
#include "run/text_display.h"

#include "run/error_text.h"

namespace dazizud {

void TextDisplay::AppendErrorLine(const std::string& line) { AppendLineToErrorText(error_text_, line); }

}  // namespace dazizud
