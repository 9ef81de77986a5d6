// The application's error message box: how an error that escapes the show handler reaches
// the user.
#pragma once

#include <windows.h>

#include <string>

#include "run/message_box_text.h"

namespace dazizud {

// The title the box shows: ProgramTitle of this executable's file name.
std::string ThisProgramTitle();

// Shows the modal box (MessageBoxW: error icon, one OK button, ThisProgramTitle, the text by
// ErrorBoxText) and returns when the user closes it. owner may be null.
void ShowErrorBox(HWND owner, const std::string& message);

}  // namespace dazizud
