#include "window_model/status_window_model.h"

#include <exception>
#include <utility>

#include "run/error_text.h"

namespace dazizud {

StatusWindowModel::StatusWindowModel(WorkingFolder folder, SettingsReader read_settings, SendRun send_run)
    : folder_(std::move(folder)), read_settings_(std::move(read_settings)), send_run_(std::move(send_run)) {}

void StatusWindowModel::ShowMainWindow() {
  FormShow();
  ShowPlaced();
}

void StatusWindowModel::FormShow() {
  try {
    if (read_settings_) read_settings_(folder_, form_);
    if (form_.logo_choice == "1") {
      ShowDealerLogo(folder_.FirstDealerLogo());
    } else if (form_.logo_choice == "2") {
      ShowDealerLogo(folder_.SecondDealerLogo());
    }
    bar_enabled_ = false;
    ShowBarEnabled(false);
    SetStatus(kWaitingStatus);
    ArmStartTimer(start_timer_interval_ms_);
    start_timer_active_ = true;
    phase_ = Phase::kWaiting;
  } catch (const std::exception& error) {
    // The remaining steps are skipped and the timer stays off: the window waits, without
    // ever running, for the click that ends the program (where the bar is still enabled) or
    // for a close request.
    phase_ = Phase::kWithoutRun;
    ReportError(error.what());
  }
}

void StatusWindowModel::Timer2Timer() {
  // One shot: the platform's timer may be a repeating one.
  DisarmStartTimer();
  start_timer_active_ = false;
  Btn_TestClick();
}

void StatusWindowModel::Btn_TestClick() {
  if (!send_run_ || run_busy_) return;
  // A run on the window's thread would freeze the window until the run ends, and a long
  // upload would have the desktop offer to kill the program in the middle of a submission.
  run_busy_ = true;
  phase_ = Phase::kRunning;
  LockErrorBox(true);
  StartRun([this] { RunOnWorker(); });
}

void StatusWindowModel::RunOnWorker() {
  std::string failure;
  try {
    send_run_();
  } catch (const std::exception& error) {
    failure = error.what();  // the run has its own catch-all; this is a last guard
  } catch (...) {
    failure = "Unknown error";
  }
  if (failure.empty()) return;
  try {
    AppendErrorLine(failure);
  } catch (...) {
    // The window could not take the line either: the run has ended all the same.
  }
}

void StatusWindowModel::RunEnded() {
  run_busy_ = false;
  phase_ = Phase::kFinished;
  LockErrorBox(false);
  if (close_pending_) CloseWindow();
}

void StatusWindowModel::pnlUygulaClick() {
  if (run_busy_ || !bar_enabled_) return;  // dropped, not held back
  CloseWindow();
}

bool StatusWindowModel::CloseRequested() {
  if (run_busy_) {
    // Ending now would cut the run off half-way through a submission: its exchange is told
    // to stop, and the window closes once the run has ended through its catch-all.
    if (stop_ != nullptr) stop_->Request();
    close_pending_ = true;
    return false;
  }
  // A close during the three-second wait ends the program without a run.
  if (start_timer_active_) DisarmStartTimer();
  start_timer_active_ = false;
  phase_ = Phase::kEnded;
  return true;
}

void StatusWindowModel::SessionMayEnd() {
  if (run_busy_ && stop_ != nullptr) stop_->Request();
}

void StatusWindowModel::SetStatus(const std::string& text) {
  OnWindowThread([&] {
    status_ = text;
    ShowStatus(text);
  });
}

void StatusWindowModel::SetErrorText(const std::string& text) {
  OnWindowThread([&] { ShowErrorText(text); });
}

void StatusWindowModel::AppendErrorLine(const std::string& line) {
  OnWindowThread([&] {
    // The box's own text is the base: the user may have typed into it.
    std::string box = ErrorBoxText();
    AppendLineToErrorText(box, line);
    ShowErrorText(box);
  });
}

void StatusWindowModel::EnableBar() {
  OnWindowThread([&] {
    bar_enabled_ = true;
    ShowBarEnabled(true);
  });
}

void StatusWindowModel::SetBarCaption(const std::string& caption) {
  OnWindowThread([&] {
    caption_ = caption;
    ShowBarCaption(caption);
  });
}

void StatusWindowModel::BusyCursorOn() {
  OnWindowThread([&] {
    if (busy_depth_++ == 0) ShowBusyCursor(true);
  });
}

void StatusWindowModel::BusyCursorOff() {
  OnWindowThread([&] {
    if (busy_depth_ == 0) return;  // unbalanced: nothing to restore
    if (--busy_depth_ == 0) ShowBusyCursor(false);
  });
}

void StatusWindowModel::StopStartTimer() {
  OnWindowThread([&] {
    if (start_timer_active_) DisarmStartTimer();
    start_timer_active_ = false;
  });
}

void StatusWindowModel::StopTimer1() {
  OnWindowThread([&] { timer1_enabled_ = false; });
}

}  // namespace dazizud
