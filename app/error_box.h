// The application's error message box: how an error that escapes the show handler reaches
// the user.
#pragma once

#include <string>

#include "run/message_box_text.h"

class QWidget;

namespace dazizud {

// Shows the modal box (error icon, one OK button, ProgramTitle of this executable) and
// returns when the user closes it. owner may be null.
void ShowErrorBox(QWidget* owner, const std::string& message);

}  // namespace dazizud
