// The status window TFrmDAzizud (FrmDAzizud) without its toolkit: the rules of its life, the
// sender's state it holds, and the Display the send run reports to. Each toolkit's window
// derives from it and only paints and plumbs: it carries out the duties declared at the end
// (show this, arm that, run this beside the window) and tells the model what happened (the
// start timer ticked, the bar was clicked, a close was asked for, the run has ended).
//
// Life: created (invisible, built-in logo, bar enabled without caption) -> ShowMainWindow
// (FormShow, then the window placed and shown) -> waiting: the start timer ticks once, never
// before its interval -> running: Btn_TestClick runs the send run on a worker thread while
// the window keeps painting -> finished: the run's outcome on the window -> the enabled
// bar's click or a close request -> ended. A show handler that fails leaves the window
// without a run, waiting for the click or the close that ends it.
//
// While the run is busy: clicks on the bar are dropped (even once the run has enabled it),
// the error box takes no keystrokes (so nothing typed lands between the run's lines), and a
// close request, the end of the session or the system's stop request pulls the run's stop
// switch (when one is given), which ends the exchange in progress; the window closes once the
// run has ended through its catch-all.
//
// Threads: everything here happens on the window's thread, but for the Display calls, which
// the run makes from its worker: each is carried to the window's thread and has taken effect
// when it returns, so the calls take effect one by one in the run's order.
#pragma once

#include <functional>
#include <string>

#include "files/working_folder.h"
#include "run/display.h"
#include "run/sender_state.h"
#include "run/stop_switch.h"

namespace dazizud {

// The start timer's interval, and Timer1's.
inline constexpr int kStartDelayMs = 3000;
// What the window says while it waits for its run.
inline constexpr const char* kWaitingStatus = "E-Fatura Gönderiliyor...";

class StatusWindowModel : public Display {
 public:
  // Reads the settings file of the folder into the form (ReadSenderSettings in the program);
  // raises on a file that exists but cannot be read.
  using SettingsReader = std::function<void(const WorkingFolder& folder, SenderState& form)>;
  // The send run, called once, on the run's worker thread.
  using SendRun = std::function<void()>;

  enum class Phase {
    kCreated,     // invisible, not yet shown
    kWaiting,     // shown, the start timer armed
    kWithoutRun,  // the show handler failed: no run will come
    kRunning,     // the send run is busy
    kFinished,    // the run has ended
    kEnded,       // closed
  };

  // Without a reader no settings file is read; without a run the tick does nothing.
  StatusWindowModel(WorkingFolder folder, SettingsReader read_settings, SendRun send_run);
  StatusWindowModel(const StatusWindowModel&) = delete;
  StatusWindowModel& operator=(const StatusWindowModel&) = delete;

  // The run's state: filled by the show handler on the window's thread, then by the run alone.
  SenderState& Form() { return form_; }
  const SenderState& Form() const { return form_; }
  const WorkingFolder& Folder() const { return folder_; }

  // The switch a close request, the session's end or the system's stop request pulls while
  // the run is busy; the send run attaches its transport to it. Null (the default): such a
  // request only waits for the run.
  void SetStopSwitch(StopSwitch* stop) { stop_ = stop; }

  // The start-up sequence's show step: FormShow (any error it reports comes first), then the
  // window is placed, shown and activated.
  void ShowMainWindow();

  // Event handlers.
  // Reads the settings file, picks the logo by lis ("1", "2", exactly), disables the bar,
  // shows kWaitingStatus and arms the start timer (Timer2). An error stops it at its step and
  // is reported; the timer then stays off, so no run ever happens.
  void FormShow();
  // The start timer's tick: the timer is off again, and Btn_TestClick follows.
  void Timer2Timer();
  // Starts the send run on a worker thread; nothing without a run or while one is busy.
  void Btn_TestClick();
  // The enabled bar's click: asks the window to close. Dropped while the bar is disabled or
  // the run is busy.
  void pnlUygulaClick();

  // A close request, from the bar or from the system: true when the window may close now
  // (the start timer is then off, so a close during the wait means no run). While the run is
  // busy: false; the run's stop switch is pulled and the window closes once the run has ended.
  bool CloseRequested();
  // The session may end soon: a busy run is told to stop at once, so it has ended cleanly by
  // the time the session's end comes (which then is a close request).
  void SessionMayEnd();

  // Display: callable from the run's thread; each call has taken effect on the window's state
  // when it returns and is seen at the next repaint; the pointer changes at once.
  void SetStatus(const std::string& text) override;
  void SetErrorText(const std::string& text) override;
  void AppendErrorLine(const std::string& line) override;
  void EnableBar() override;
  void SetBarCaption(const std::string& caption) override;
  void BusyCursorOn() override;
  void BusyCursorOff() override;
  void StopStartTimer() override;
  void StopTimer1() override;

  // What the window shows and where it stands, for the front end and the tests (window's thread).
  Phase CurrentPhase() const { return phase_; }
  const std::string& StatusText() const { return status_; }
  // The error box's text as it is now: the user may have typed into it.
  std::string ErrorText() const { return ErrorBoxText(); }
  const std::string& BarCaption() const { return caption_; }
  bool BarEnabled() const { return bar_enabled_; }
  bool RunBusy() const { return run_busy_; }
  bool BusyCursorShown() const { return busy_depth_ > 0; }
  bool StartTimerActive() const { return start_timer_active_; }
  int StartTimerInterval() const { return start_timer_interval_ms_; }
  // Only before FormShow arms it; the tests shorten the wait this way.
  void SetStartTimerInterval(int milliseconds) { start_timer_interval_ms_ = milliseconds; }
  // Timer1 is on but has no tick handler, so it is never registered and never ticks.
  int Timer1Interval() const { return kStartDelayMs; }
  bool Timer1Enabled() const { return timer1_enabled_; }

 protected:
  ~StatusWindowModel() override = default;

  // The view, on the window's thread, once the work StartRun was given has ended.
  void RunEnded();

  // The view's duties, all called on the window's thread.
  // Paint: each shows the state at the next repaint.
  virtual void ShowStatus(const std::string& text) = 0;
  virtual void ShowErrorText(const std::string& text) = 0;
  virtual std::string ErrorBoxText() const = 0;
  virtual void ShowBarEnabled(bool enabled) = 0;
  virtual void ShowBarCaption(const std::string& caption) = 0;
  // At once, while the pointer is over the window; off: the shape of what is under it again.
  virtual void ShowBusyCursor(bool on) = 0;
  // Loads the PNG file and shows it as the logo; raises FileOpenError when the file cannot be
  // opened and Error when it is no PNG picture the toolkit can decode.
  virtual void ShowDealerLogo(const std::string& path) = 0;
  // Places the window at its start position, shows and activates it.
  virtual void ShowPlaced() = 0;
  // Plumb.
  virtual void LockErrorBox(bool locked) = 0;
  // Arms the one-shot start timer, whose tick calls Timer2Timer no earlier than milliseconds
  // from now; raises Error("Not enough timers available") when the platform has none left.
  virtual void ArmStartTimer(int milliseconds) = 0;
  virtual void DisarmStartTimer() = 0;
  // Runs work on a worker thread while the window keeps painting; calls RunEnded on the
  // window's thread once work has ended (before StartRun returns, or later). work raises nothing.
  virtual void StartRun(std::function<void()> work) = 0;
  // Closes the window by the toolkit's own path, which asks CloseRequested; a closed window
  // ends the program with status 0.
  virtual void CloseWindow() = 0;
  // Shows an error that escaped an event handler; returns when the user has seen it.
  virtual void ReportError(const std::string& message) = 0;
  // Runs call on the window's thread and returns when it has run there.
  virtual void OnWindowThread(const std::function<void()>& call) = 0;

 private:
  void RunOnWorker();

  WorkingFolder folder_;
  SettingsReader read_settings_;
  SendRun send_run_;
  SenderState form_;
  StopSwitch* stop_ = nullptr;

  Phase phase_ = Phase::kCreated;
  std::string status_;
  std::string caption_;
  bool bar_enabled_ = true;
  int busy_depth_ = 0;
  bool start_timer_active_ = false;
  int start_timer_interval_ms_ = kStartDelayMs;
  bool timer1_enabled_ = true;
  bool run_busy_ = false;
  bool close_pending_ = false;  // a close request came while the run was busy
};

}  // namespace dazizud
