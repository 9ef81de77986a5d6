// The texts of the application's error message box, shared by both windows.
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

// The program's title from its executable's file name: the name up to its first ".", its
// first character as it is and every later one in lower case (ASCII letters);
// "DAzizud.exe" gives "Dazizud", "dazizud" stays "dazizud".
std::string ProgramTitle(std::string_view executable_file_name);

// The box's text: the message, with "." appended when its last character sorts after "."
// (an empty message stays empty; a message ending in "." or "!" stays as it is).
std::string ErrorBoxText(const std::string& message);

}  // namespace dazizud
