// The status window TFrmDAzizud (FrmDAzizud) on Win32: the windows, their painting and the
// message plumbing under the toolkit-free model (window_model/status_window_model.h), which
// holds the window's rules, the sender's state and the Display the run reports to. Closing
// the window ends the message loop (RunMessageLoop) with status 0.
//
// Threads: the window belongs to the thread that constructs it (the UI thread). The send run
// executes on a worker thread of its own, so the window keeps painting and answering the
// system during a long upload; every Display call the run makes is carried over to the UI
// thread (SendMessage). A close request (WM_CLOSE) and the end of the user's session go to the
// model's close rule; at the session's end the window also waits for the run to end, as the
// system ends the process right afterwards.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "app_win32/gdi_object.h"
#include "app_win32/picture.h"
#include "window_model/status_window_model.h"

namespace dazizud {

class TFrmDAzizud : public StatusWindowModel {
 public:
  // The send run, called once by the start timer's tick, on the run's worker thread.
  using SendRunHook = std::function<void(TFrmDAzizud&)>;
  // Shows an error that escaped an event handler and returns when the user has seen it.
  using ErrorReporter = std::function<void(HWND owner, const std::string& message)>;

  // Creates the window, invisible, with the built-in artwork (no COM needed: it is embedded as
  // pixels; a dealer logo is decoded through the imaging component later). Without a reader
  // no settings file is read; without a hook the tick does nothing; without a reporter errors
  // go to ShowErrorBox.
  TFrmDAzizud(WorkingFolder folder, SettingsReader read_settings, SendRunHook send_run = {},
              ErrorReporter reporter = {});
  // Waits for a run that is still busy (processing messages meanwhile), then destroys the
  // window without ending the message loop.
  ~TFrmDAzizud() override;

  HWND Handle() const { return hwnd_; }
  // An element by its name: Panel7, imgFirma, DurumMesaji, RE_Log1, pnlUygula, Btn_Test.
  // Null for another name or once the window is destroyed.
  HWND Element(std::string_view name) const;

  bool Visible() const { return hwnd_ != nullptr && IsWindowVisible(hwnd_); }
  // The busy pointer (32 x 32, hotspot at the top-left corner); UI thread.
  HCURSOR BusyCursorHandle();
  // The logo as drawn: the picture squeezed to 35 px and blended over the header colour.
  const Picture& LogoPicture() const { return logo_; }
  bool ShowsBuiltInLogo() const { return built_in_logo_; }
  // The wrapped status text's rectangle in the label's coordinates.
  RECT StatusTextBlock() const;

 protected:
  void ShowPlaced() override;
  void ShowDealerLogo(const std::string& path) override;
  void ShowStatus(const std::string& text) override;
  void ShowBarCaption(const std::string& caption) override;
  void ShowBarEnabled(bool enabled) override;
  void ShowErrorText(const std::string& text) override;
  std::string ErrorBoxText() const override;
  void ShowBusyCursor(bool on) override;
  void LockErrorBox(bool locked) override;
  void ArmStartTimer(int milliseconds) override;
  void DisarmStartTimer() override;
  void StartRun(std::function<void()> work) override;
  void CloseWindow() override;
  void ReportError(const std::string& message) override { reporter_(hwnd_, message); }
  void OnWindowThread(const std::function<void()>& call) override;

 private:
  static LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK ElementProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnElementMessage(HWND element, UINT message, WPARAM wparam, LPARAM lparam);
  void BuildElements();
  void PaintElement(HWND element, HDC dc);
  void SetLogo(const Picture& picture, bool built_in);
  void OnStartTimerTick();
  // Processes messages until the run has ended (a quit message is kept for the outer loop).
  void WaitForRun();
  void EndOfSession();
  bool PointerOverWindow(HWND* under) const;

  ErrorReporter reporter_;
  DWORD ui_thread_ = 0;

  HWND hwnd_ = nullptr;
  HWND header_bar_ = nullptr;  // Panel7
  HWND logo_view_ = nullptr;  // imgFirma
  HWND status_label_ = nullptr;  // DurumMesaji
  HWND error_box_ = nullptr;  // RE_Log1
  HWND bottom_bar_ = nullptr;  // pnlUygula
  HWND hidden_run_button_ = nullptr;  // Btn_Test
  // Destroyed after the windows that use them (DestroyWindow runs in the destructor's body).
  GdiFont window_font_;
  GdiFont status_font_;
  GdiFont box_font_;
  GdiFont bar_font_;
  GdiBrush grey_;
  GdiBrush white_;
  OwnedIcon icon_;
  OwnedCursor busy_cursor_;

  Picture logo_;
  bool built_in_logo_ = true;
  std::string error_text_;  // what the box held when it was destroyed
  bool bar_pressed_ = false;

  // The system's timer may tick a little early by a finer clock: the tick waits for the rest.
  std::chrono::steady_clock::time_point timer2_due_;

  std::thread run_;
  bool ends_program_on_destroy_ = true;
};

// Processes messages until the program is told to end; returns the exit status (0 after the
// status window was closed).
int RunMessageLoop();

}  // namespace dazizud
