#include "run/message_box_text.h"

namespace dazizud {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string ProgramTitle(std::string_view executable_file_name) {
  std::string title(executable_file_name.substr(0, executable_file_name.find('.')));
  for (std::size_t i = 1; i < title.size(); ++i) title[i] = AsciiLower(title[i]);
  return title;
}

std::string ErrorBoxText(const std::string& message) {
  // The last byte decides for the last character too: every byte of a multi-byte UTF-8
  // character is above ".".
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

}  // namespace dazizud
