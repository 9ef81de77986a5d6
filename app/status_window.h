// The status window TFrmDAzizud (object name FrmDAzizud): the program's one window. It shows
// a logo, what the send run is doing and how it ended, and a green bottom bar whose click
// ends the program. It holds the sender's state and is the Display the send run reports to.
//
// Life: construct (invisible, built-in logo, bar enabled without caption) -> ShowMainWindow
// (FormShow, place, show) -> Timer2 ticks once after 3000 ms -> Btn_TestClick runs the
// injected send run -> the user clicks the bar -> the window closes.
//
// The run holds the window from its start to its end: the tick returns only when the run
// has ended, and no click is taken meanwhile. It runs on a thread of its own, though, so the
// window keeps painting and answering the desktop; each display call the run makes is carried
// to the window's thread and waits there, so the calls take effect one by one in the run's
// order, exactly as the run makes them.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "files/working_folder.h"
#include "run/display.h"
#include "run/sender_state.h"

class QPlainTextEdit;

namespace dazizud {

class BottomBar;
class LogoView;
class StatusLabel;

class TFrmDAzizud : public QWidget, public Display {
  Q_OBJECT

 public:
  // The send run, called once by the start timer's tick with the window itself.
  using SendRunHook = std::function<void(TFrmDAzizud&)>;
  // Shows an error that escaped an event handler, and returns when the user has seen it.
  using ErrorReporter = std::function<void(QWidget& owner, const std::string& message)>;

  // folder: the working folder FormShow reads the settings file and dealer logos from.
  // Without a hook the tick does nothing; without a reporter errors go to ShowErrorBox.
  explicit TFrmDAzizud(WorkingFolder folder, SendRunHook send_run = {}, ErrorReporter reporter = {});
  ~TFrmDAzizud() override;

  SenderState& Form() { return form_; }
  const SenderState& Form() const { return form_; }
  const WorkingFolder& Folder() const { return folder_; }

  // The start-up sequence's show step: FormShow (any error box it raises comes first), then
  // the window is placed centred on the primary screen's work area, shown and activated.
  void ShowMainWindow();

  // Event handlers.
  // Reads the settings file, picks the logo by its logo choice (lis: "1", "2", exactly), disables the bar,
  // shows "E-Fatura Gönderiliyor..." and arms Timer2. An error stops it at its step and goes
  // to the error reporter; Timer2 then stays off, so no run ever happens.
  void FormShow();
  // Timer2's tick: calls Btn_TestClick.
  void Timer2Timer();
  // The send run (the injected hook; RunSend in the program), on a thread of its own; returns
  // when it has ended, processing the window's events meanwhile. A close request made during
  // the run closes the window once the run has ended.
  void Btn_TestClick();
  // The enabled bar's click: closes the window, which ends the program. Ignored while the run
  // is busy (the run enables the bar before it ends).
  void pnlUygulaClick();

  // Display: each call changes the window's state, seen at the next repaint; the pointer
  // changes at once. Callable from the run's thread: the call is made on the window's thread
  // and returns when it has been made.
  void SetStatus(const std::string& text) override;
  void SetErrorText(const std::string& text) override;
  void AppendErrorLine(const std::string& line) override;
  void EnableBar() override;
  void SetBarCaption(const std::string& caption) override;
  void BusyCursorOn() override;
  void BusyCursorOff() override;
  void StopStartTimer() override;
  void StopTimer1() override;
  void StoreBufferText(std::string text) override;
  const std::string& BufferText() const override;

  // What the window shows, for the front end's callers and the tests.
  std::string StatusText() const;
  std::string ErrorText() const;
  std::string BarCaption() const;
  bool BarEnabled() const;
  bool StartTimerActive() const { return Timer2.isActive(); }
  bool RunBusy() const { return run_busy_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildElements();

  WorkingFolder folder_;
  SendRunHook send_run_;
  ErrorReporter reporter_;
  SenderState form_;

  QWidget* Panel7 = nullptr;
  LogoView* imgFirma = nullptr;
  StatusLabel* DurumMesaji = nullptr;
  QPlainTextEdit* RE_Log1 = nullptr;
  BottomBar* pnlUygula = nullptr;
  QWidget* Btn_Test = nullptr;
  std::string RE_Log2;
  QTimer Timer1{this};  // children, so the tests find them by name
  QTimer Timer2{this};
  int busy_depth_ = 0;
  bool run_busy_ = false;
  bool close_pending_ = false;  // a close request came while the run was busy
};

}  // namespace dazizud
