#include "run/message_box_text.h"

#include "text/ascii_case.h"

namespace dazizud {

std::string ProgramTitle(std::string_view executable_file_name) {
  const std::string_view name = executable_file_name.substr(0, executable_file_name.find('.'));
  if (name.empty()) return {};
  return name.front() + AsciiLower(name.substr(1));
}

std::string ErrorBoxText(const std::string& message) {
  // The last byte decides for the last character too: every byte of a multi-byte UTF-8
  // character is above ".".
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

}  // namespace dazizud
