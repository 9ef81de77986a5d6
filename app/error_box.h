// The application's error message box: how an error that escapes the show handler reaches
// the user.
#pragma once

#include <string>
#include <string_view>

class QWidget;

namespace dazizud {

// The program's title from its executable's file name: the name up to its first ".", its
// first character as it is and every later one in lower case (ASCII letters);
// "DAzizud.exe" gives "Dazizud", "dazizud" stays "dazizud".
std::string ProgramTitle(std::string_view executable_file_name);

// The box's text: the message, with "." appended when its last character sorts after "."
// (an empty message stays empty; a message ending in "." or "!" stays as it is).
std::string ErrorBoxText(const std::string& message);

// Shows the modal box (error icon, one OK button, ProgramTitle of this executable) and
// returns when the user closes it. owner may be null.
void ShowErrorBox(QWidget* owner, const std::string& message);

}  // namespace dazizud
