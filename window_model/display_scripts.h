// Scripted send runs for the windows' tests: the Display calls a real run makes, in an order
// it makes them, so the model's test and both toolkits' tests drive their windows alike.
#pragma once

#include <string>

#include "run/display.h"

namespace dazizud::display_scripts {

// How a run that went well leaves the window before its last steps: the start timer off, the
// busy pointer on, the outcome shown and the bar enabled with "TAMAM". The run is still busy.
inline void ShowOutcomeWhileBusy(Display& display) {
  display.StopStartTimer();
  display.BusyCursorOn();
  display.SetStatus("Gönderim Başarılı.");
  display.EnableBar();
  display.SetBarCaption("TAMAM");
}

// Every Display operation, once or more, as a run may make them. Afterwards the window shows
// kFinalStatus, the error box kFinalErrorText, the bar enabled with "TAMAM", both timers off
// and the default pointer.
inline constexpr const char* kFinalStatus = "Gönderim başarılı. Dosya indirildi.";
inline constexpr const char* kFinalErrorText = "D\nR\n";
inline void CallEveryOperation(Display& display) {
  display.StopStartTimer();
  display.BusyCursorOn();
  display.SetStatus("Kullanıcı bulunamadı.");
  display.SetErrorText("D");
  display.AppendErrorLine("");
  display.AppendErrorLine("R");
  display.StopTimer1();
  display.EnableBar();
  display.SetBarCaption("TAMAM");
  display.SetStatus(kFinalStatus);
  display.BusyCursorOff();
}

}  // namespace dazizud::display_scripts
