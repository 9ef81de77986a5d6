// The status window TFrmDAzizud (object name FrmDAzizud) in Qt: the widgets, their painting and
// the toolkit's plumbing under the toolkit-free model (window_model/status_window_model.h),
// which holds the window's rules, the sender's state and the Display the run reports to.
//
// The run goes on a thread of its own while the window's thread keeps turning: the tick
// returns only when the run has ended, and every display call the run makes is carried to
// the window's thread and waits there. A close request (the desktop's, the bar's or the
// program's on a stop signal) goes through closeEvent to the model's close rule.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "window_model/status_window_model.h"

class QPlainTextEdit;

namespace dazizud {

class BottomBar;
class LogoView;
class StatusLabel;

class TFrmDAzizud : public QWidget, public StatusWindowModel {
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

 protected:
  void closeEvent(QCloseEvent* event) override;

  void ShowStatus(const std::string& text) override;
  void ShowErrorText(const std::string& text) override;
  std::string ErrorBoxText() const override;
  void ShowBarEnabled(bool enabled) override;
  void ShowBarCaption(const std::string& caption) override;
  void ShowBusyCursor(bool on) override;
  void ShowDealerLogo(const std::string& path) override;
  void ShowPlaced() override;
  void LockErrorBox(bool locked) override;
  void ArmStartTimer(int milliseconds) override;
  void DisarmStartTimer() override { start_timer_.stop(); }
  void StartRun(std::function<void()> work) override;
  void CloseWindow() override { close(); }
  void ReportError(const std::string& message) override { reporter_(*this, message); }
  void OnWindowThread(const std::function<void()>& call) override;

 private:
  void BuildElements();

  ErrorReporter reporter_;

  QWidget* header_bar_ = nullptr;  // Panel7
  LogoView* logo_view_ = nullptr;  // imgFirma
  StatusLabel* status_label_ = nullptr;  // DurumMesaji
  QPlainTextEdit* error_box_ = nullptr;  // RE_Log1
  BottomBar* bottom_bar_ = nullptr;  // pnlUygula
  QWidget* hidden_run_button_ = nullptr;  // Btn_Test
  // Children, so the tests find them by their names, Timer1 and Timer2.
  QTimer timer1_{this};
  QTimer start_timer_{this};
};

}  // namespace dazizud
