// A Display that keeps the window's state in plain strings: the console front end prints
// it, and the tests read it.
#pragma once

#include <string>

#include "run/display.h"

namespace dazizud {

// Each Display call only records its effect in a field below, so a test can read the window's
// state after a run through the getters. Nothing is drawn or printed here.
class TextDisplay : public Display {
 public:
  void SetStatus(const std::string& text) override { status_ = text; }
  void SetErrorText(const std::string& text) override { error_text_ = text; }
  void AppendErrorLine(const std::string& line) override;
  void EnableBar() override { bar_enabled_ = true; }
  void SetBarCaption(const std::string& caption) override { bar_caption_ = caption; }
  void BusyCursorOn() override { busy_ = true; }
  void BusyCursorOff() override { busy_ = false; }
  // Only a flag, which stays set once stopped, so a test can check that the start timer was
  // stopped at some point in the run.
  void StopStartTimer() override { start_timer_stopped_ = true; }
  // Records nothing, so no getter can show whether this timer was stopped.
  void StopTimer1() override {}

  // Read-only views of the recorded state, for the console front end and the tests.
  const std::string& Status() const { return status_; }
  const std::string& ErrorText() const { return error_text_; }
  bool BarEnabled() const { return bar_enabled_; }
  const std::string& BarCaption() const { return bar_caption_; }
  bool Busy() const { return busy_; }
  bool StartTimerStopped() const { return start_timer_stopped_; }

 private:
  std::string status_;
  std::string error_text_;
  bool bar_enabled_ = false;
  std::string bar_caption_;
  bool busy_ = false;
  bool start_timer_stopped_ = false;
};

}  // namespace dazizud
