// What the send run, the login and the submission may do to the status window. The window
// implements it with widgets; the console front end and the tests with plain strings.
#pragma once

#include <string>

namespace dazizud {

class Display {
 public:
  virtual ~Display() = default;

  // Replaces the status label's text.
  virtual void SetStatus(const std::string& text) = 0;
  // Replaces the whole text of the error box.
  virtual void SetErrorText(const std::string& text) = 0;
  // Appends one line to the error box by the rule of AppendLineToErrorText (run/error_text.h).
  virtual void AppendErrorLine(const std::string& line) = 0;
  // The bottom bar accepts clicks (and shows the hand pointer) from now on.
  virtual void EnableBar() = 0;
  // Replaces the bottom bar's caption.
  virtual void SetBarCaption(const std::string& caption) = 0;
  // The busy pointer over the window, taking effect at once.
  virtual void BusyCursorOn() = 0;
  virtual void BusyCursorOff() = 0;
  // The start timer (Timer2) does not tick again.
  virtual void StopStartTimer() = 0;
  // Timer1 never ticks; switching it off changes nothing but is part of the rejection path.
  virtual void StopTimer1() = 0;
};

}  // namespace dazizud
