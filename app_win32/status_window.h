// The status window TFrmDAzizud (FrmDAzizud) on Win32: the program's one window. It shows a
// logo, what the send run is doing and how it ended, and a green bottom bar whose click ends
// the program. It holds the sender's state and is the Display the send run reports to.
//
// Life: construct (invisible, built-in logo, bar enabled without caption) -> ShowMainWindow
// (FormShow, place, show) -> Timer2 ticks once, never before 3000 ms -> Btn_TestClick runs the
// injected send run -> the user clicks the bar -> the window is destroyed and the message loop
// (RunMessageLoop) ends with status 0.
//
// Threads: the window belongs to the thread that constructs it (the UI thread). The send run
// executes on a worker thread of its own, so the window keeps painting and answering the
// system during a long upload; every Display call the run makes is carried over to the UI
// thread (SendMessage) and has happened when the call returns. While the run is busy, clicks
// on the bar are ignored, the error box takes no keystrokes (so nothing typed lands between
// the run's lines), and a close request, or the end of the user's session, ends the run's
// exchange through the stop switch (when one is given) and closes the window once the run
// has ended cleanly.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "app_win32/picture.h"
#include "files/working_folder.h"
#include "run/display.h"
#include "run/sender_state.h"
#include "run/stop_switch.h"

namespace dazizud {

class TFrmDAzizud : public Display {
 public:
  // Reads the settings file of the folder into the form (the core's ReadSenderSettings);
  // raises on a file that exists but cannot be read.
  using SettingsReader = std::function<void(const WorkingFolder& folder, SenderState& form)>;
  // The send run, called once by the start timer's tick, on the run's worker thread.
  using SendRunHook = std::function<void(TFrmDAzizud&)>;
  // Shows an error that escaped an event handler and returns when the user has seen it.
  using ErrorReporter = std::function<void(HWND owner, const std::string& message)>;

  // Creates the window, invisible, with the built-in artwork (no COM needed: it is embedded as
  // pixels; a dealer logo is decoded through the imaging component later). Without a reader no settings file is read; without a hook the tick
  // does nothing; without a reporter errors go to ShowErrorBox.
  TFrmDAzizud(WorkingFolder folder, SettingsReader read_settings, SendRunHook send_run = {},
              ErrorReporter reporter = {});
  // Waits for a run that is still busy (processing messages meanwhile), then destroys the
  // window without ending the message loop.
  ~TFrmDAzizud() override;
  TFrmDAzizud(const TFrmDAzizud&) = delete;
  TFrmDAzizud& operator=(const TFrmDAzizud&) = delete;

  // The switch a close request or the session's end pulls while the run is busy; the send run
  // attaches its transport to it. Null (the default): such a request only waits for the run.
  void SetStopSwitch(StopSwitch* stop) { stop_ = stop; }

  HWND Handle() const { return hwnd_; }
  // An element by its name: Panel7, imgFirma, DurumMesaji, RE_Log1, pnlUygula, Btn_Test.
  // Null for another name or once the window is destroyed.
  HWND Element(std::string_view name) const;

  // The run's state: touched by the show handler on the UI thread, then by the run alone.
  SenderState& Form() { return form_; }
  const SenderState& Form() const { return form_; }
  const WorkingFolder& Folder() const { return folder_; }

  // The start-up sequence's show step: FormShow (any error box it raises comes first), then
  // the window is placed centred on the primary screen's work area, shown and activated; it
  // has been painted, with all its elements, when this returns.
  void ShowMainWindow();

  // Event handlers.
  // Reads the settings file, picks the logo by lis ("1", "2", exactly), disables the bar,
  // shows "E-Fatura Gönderiliyor..." and arms Timer2. An error stops it at its step and goes
  // to the error reporter; Timer2 then stays off, so no run ever happens.
  void FormShow();
  // Timer2's tick: calls Btn_TestClick.
  void Timer2Timer();
  // Starts the send run (the injected hook) on its worker thread; nothing while one is busy.
  void Btn_TestClick();
  // The enabled bar's click: closes the window, which ends the program.
  void pnlUygulaClick();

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
  // The buffer belongs to the run alone (nothing on the window shows it): no thread switch.
  void StoreBufferText(std::string text) override;
  const std::string& BufferText() const override;

  // What the window shows, for the front end and the tests (UI thread).
  std::string StatusText() const { return status_; }
  std::string ErrorText() const;
  std::string BarCaption() const { return caption_; }
  bool BarEnabled() const { return bar_enabled_; }
  bool Visible() const { return hwnd_ != nullptr && IsWindowVisible(hwnd_); }
  bool RunBusy() const { return run_busy_; }
  bool BusyCursorShown() const { return busy_depth_ > 0; }
  // The busy pointer (32 x 32, hotspot at the top-left corner); UI thread.
  HCURSOR BusyCursorHandle();
  // The logo as drawn: the picture squeezed to 35 px and blended over the header colour.
  const Picture& LogoPicture() const { return logo_; }
  bool ShowsBuiltInLogo() const { return built_in_logo_; }
  // The wrapped status text's rectangle in the label's coordinates.
  RECT StatusTextBlock() const;

  // The timers as components: Timer2 (the start timer) and Timer1 (never registered).
  bool StartTimerActive() const { return timer2_active_; }
  int StartTimerInterval() const { return timer2_interval_ms_; }
  // Only before FormShow arms it; the tests shorten the wait this way.
  void SetStartTimerInterval(int milliseconds) { timer2_interval_ms_ = milliseconds; }
  int Timer1Interval() const { return 3000; }
  bool Timer1Enabled() const { return timer1_enabled_; }

 private:
  static LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK ElementProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnElementMessage(HWND element, UINT message, WPARAM wparam, LPARAM lparam);
  void BuildElements();
  void PaintElement(HWND element, HDC dc);
  void SetLogo(const Picture& picture, bool built_in);
  void SetBarEnabled(bool enabled);
  void StartTimer2();
  void OnTimer2();
  void RunEnded();
  void Close();
  // Processes messages until the run has ended (a quit message is kept for the outer loop).
  void WaitForRun();
  void EndOfSession();
  bool PointerOverWindow(HWND* under) const;
  // Runs call on the UI thread and returns when it has run.
  void OnUiThread(const std::function<void()>& call) const;

  WorkingFolder folder_;
  SettingsReader read_settings_;
  SendRunHook send_run_;
  ErrorReporter reporter_;
  SenderState form_;
  DWORD ui_thread_ = 0;

  HWND hwnd_ = nullptr;
  HWND Panel7 = nullptr;
  HWND imgFirma = nullptr;
  HWND DurumMesaji = nullptr;
  HWND RE_Log1 = nullptr;
  HWND pnlUygula = nullptr;
  HWND Btn_Test = nullptr;
  HFONT window_font_ = nullptr;
  HFONT status_font_ = nullptr;
  HFONT box_font_ = nullptr;
  HFONT bar_font_ = nullptr;
  HBRUSH grey_ = nullptr;
  HBRUSH white_ = nullptr;
  HICON icon_ = nullptr;
  HCURSOR busy_cursor_ = nullptr;

  Picture logo_;
  bool built_in_logo_ = true;
  std::string status_;
  std::string caption_;
  std::string error_text_;  // what the box held when it was destroyed
  std::string RE_Log2;
  bool bar_enabled_ = true;
  bool bar_pressed_ = false;
  int busy_depth_ = 0;

  int timer2_interval_ms_ = 3000;
  bool timer2_active_ = false;
  std::chrono::steady_clock::time_point timer2_armed_at_;
  bool timer1_enabled_ = true;  // on, but without a tick handler: never registered

  StopSwitch* stop_ = nullptr;
  std::thread run_;
  bool run_busy_ = false;
  bool close_pending_ = false;
  bool ends_program_on_destroy_ = true;
};

// Processes messages until the program is told to end; returns the exit status (0 after the
// status window was closed).
int RunMessageLoop();

}  // namespace dazizud
