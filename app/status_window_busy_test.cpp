// The status window while its send run is busy: the run goes on a thread of its own, the
// window keeps painting, takes no click until the run ends, and shows what the run sets in
// the run's order; a stop request ends the run's exchange cleanly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/send_engine.h"
#include "app/status_label.h"
#include "app/status_window.h"
#include "run/stop_switch.h"
#include "run/send_run.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/refusing_port.h"
#include "tests/support/standin_deployment.h"
#include "tests/support/standin_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"
#include "tests/support/wait_for_file.h"
#include "window_model/display_scripts.h"

namespace dazizud {
namespace {

using namespace std::chrono_literals;

// The QApplication comes from dazizud_qt_test_environment.

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

// Whether the status label's area of the window holds white text.
bool ShowsStatusText(QWidget& window) {
  const QImage image = window.grab().toImage();
  for (int y = 35; y < 75; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == Qt::white) return true;
  return false;
}

class BusyWindowTest : public ::testing::Test {
 protected:
  // A window whose run is `run`, its start timer cut to 1 ms (the wait has its own tests).
  std::unique_ptr<TFrmDAzizud> MakeWindow(TFrmDAzizud::SendRunHook run) {
    auto window = std::make_unique<TFrmDAzizud>(WorkingFolder(folder_.Path()), std::move(run),
                                                [](QWidget&, const std::string& message) { ADD_FAILURE() << message; });
    window->SetStartTimerInterval(1);
    return window;
  }
  static QTimer& Timer(TFrmDAzizud& window) { return *window.findChild<QTimer*>(QStringLiteral("Timer2")); }

  // Shows the window and returns once its tick's run has ended.
  static void ShowAndRun(TFrmDAzizud& window) {
    QSignalSpy tick(&Timer(window), &QTimer::timeout);
    window.ShowMainWindow();
    ASSERT_TRUE(tick.wait(60000));
  }

  // Called on the run's thread: the run stands still, as in a submission the integrator does
  // not answer, while `look` runs on the window's thread; returns when look has ended.
  static void HoldRunWhile(QObject& window, const std::function<void()>& look) {
    // Shared: on a window that does not turn, the look comes late, after this has given up.
    const auto looked = std::make_shared<std::promise<void>>();
    QMetaObject::invokeMethod(
        &window,
        [look, looked] {
          look();
          looked->set_value();
        },
        Qt::QueuedConnection);
    ASSERT_EQ(looked->get_future().wait_for(60s), std::future_status::ready);
  }

  testing::TempDir folder_;
  int runs_ = 0;
};

TEST_F(BusyWindowTest, KeepsPaintingWhileTheRunIsBusyAndTakesNoClickUntilItEnds) {
  bool looked = false;
  TFrmDAzizud* shown = nullptr;
  auto window = MakeWindow([&](TFrmDAzizud& display) {
    display_scripts::ShowOutcomeWhileBusy(display);
    HoldRunWhile(display, [&] {
      looked = true;
      EXPECT_TRUE(shown->RunBusy());
      // The window's thread turns: a repaint asked for now is made now, showing the status
      // the run has set so far.
      auto* status = shown->findChild<StatusLabel*>(QStringLiteral("DurumMesaji"));
      PaintCounter paints(*status);
      status->update();
      EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }, 10000));
      EXPECT_TRUE(ShowsStatusText(*shown));
      EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
      // The run enabled the bar, but it is still busy: the click is dropped, not held back.
      EXPECT_TRUE(shown->BarEnabled());
      QTest::mouseClick(shown->findChild<QWidget*>(QStringLiteral("pnlUygula")), Qt::LeftButton);
      EXPECT_TRUE(shown->isVisible());
    });
    display.BusyCursorOff();
    ++runs_;
  });
  shown = window.get();
  ShowAndRun(*window);
  EXPECT_TRUE(looked);
  EXPECT_EQ(runs_, 1);
  EXPECT_FALSE(window->RunBusy());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // Now the click ends the program with status 0.
  QTimer::singleShot(0, window.get(), [&] {
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("pnlUygula")), Qt::LeftButton);
  });
  QTimer guard;  // only fires when the click failed to end the loop
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(5000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(BusyWindowTest, TheErrorBoxTakesNoKeystrokesWhileTheRunIsBusy) {
  auto window = MakeWindow([&](TFrmDAzizud& display) {
    display.SetErrorText("first");
    HoldRunWhile(display, [&] {
      auto* box = display.findChild<QPlainTextEdit*>(QStringLiteral("RE_Log1"));
      box->setFocus();
      box->moveCursor(QTextCursor::End);
      QTest::keyClicks(box, "typed");
      EXPECT_EQ(box->toPlainText().toStdString(), "first");
    });
    display.AppendErrorLine("second");
    ++runs_;
  });
  ShowAndRun(*window);
  ASSERT_EQ(runs_, 1);
  EXPECT_EQ(window->ErrorText(), "first\nsecond");
  // Once the run has ended the box is the user's again, as it always was.
  auto* box = window->findChild<QPlainTextEdit*>(QStringLiteral("RE_Log1"));
  box->setFocus();
  box->moveCursor(QTextCursor::End);
  QTest::keyClicks(box, "!");
  EXPECT_EQ(window->ErrorText(), "first\nsecond!");
}

TEST_F(BusyWindowTest, ACloseRequestDuringTheRunStopsItAndClosesTheWindowOnceTheRunHasEnded) {
  TFrmDAzizud* shown = nullptr;
  StopSwitch stop;
  auto window = MakeWindow([&](TFrmDAzizud& display) {
    display.StopStartTimer();
    HoldRunWhile(display, [&] {
      EXPECT_FALSE(shown->close());
      EXPECT_TRUE(shown->isVisible());
      EXPECT_TRUE(stop.Requested());  // the exchange in progress ends
    });
    display.EnableBar();
    display.SetBarCaption("TAMAM");
    ++runs_;
  });
  shown = window.get();
  window->SetStopSwitch(&stop);
  ShowAndRun(*window);
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(window->BarCaption(), "TAMAM");  // the run ended through its own last steps
  EXPECT_FALSE(window->isVisible());
}

TEST_F(BusyWindowTest, DisplayCallsFromTheRunTakeEffectInTheRunsOrder) {
  auto window = MakeWindow([&](TFrmDAzizud& display) {
    display_scripts::CallEveryOperation(display);
    ++runs_;
  });
  ShowAndRun(*window);
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(window->ErrorText(), display_scripts::kFinalErrorText);
  EXPECT_EQ(window->StatusText(), display_scripts::kFinalStatus);
  EXPECT_TRUE(window->BarEnabled());
  EXPECT_EQ(window->BarCaption(), "TAMAM");
  EXPECT_FALSE(window->StartTimerActive());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(BusyWindowTest, AFailureThatEscapesTheRunOnItsThreadEndsOnALineOfTheErrorBox) {
  auto window = MakeWindow([](TFrmDAzizud&) { throw std::runtime_error("escaped"); });
  window->FormShow();
  EXPECT_NO_THROW(window->Btn_TestClick());
  EXPECT_FALSE(window->RunBusy());
  EXPECT_EQ(window->ErrorText(), "escaped\n");
}

// A stop request that came before the run made its transport still ends the run's first
// exchange: the run ends through its catch-all, having sent nothing.
TEST_F(BusyWindowTest, AStopRequestedBeforeTheRunEndsItsFirstExchange) {
  const dazizud::testing::RefusingPort port;
  DeploymentSettings deployment = DefaultDeploymentSettings();
  deployment.ServiceEndpoint = "http://127.0.0.1:" + std::to_string(port.Port()) + "/DAzizudEDM/DAzizudEDM.svc";
  StopSwitch stop;
  stop.Request();
  auto window = MakeWindow([&](TFrmDAzizud& display) {
    RunSendEngine(DAZIZUD_SEND_ENGINE, display.Form(), display, display.Folder(), deployment, &stop);
  });
  ShowAndRun(*window);
  EXPECT_EQ(window->StatusText(), kRunFailedStatus);
  EXPECT_EQ(window->ErrorText(), "Operation aborted\n");
  EXPECT_TRUE(window->BarEnabled());
  EXPECT_EQ(window->BarCaption(), "TAMAM");
}

// A stop request while the integrator holds the submission: the exchange ends, the window
// shows the catch-all status with the stopped line, the journal says the outcome is open, the
// document stays and no temporary is left.
TEST_F(BusyWindowTest, AStopRequestDuringTheSubmissionEndsTheRunCleanly) {
  constexpr const char* kUuid = "5A0C1E2D-3F40-4B5C-8D6E-7F8091A2B3C4";
  constexpr const char* kNumber = "STP2024000000001";
  dazizud::testing::StandinProcess standin;
  standin.SetFault("SendInvoiceRequest", "stall");
  folder_.MakeDir("GonderilecekDAzizudlar");
  folder_.MakeDir("Faturalar");
  folder_.Write("Velmora.ini", std::string("user=") + dazizud::testing::kUser + "\npass=" +
                                   dazizud::testing::kPassword + "\n");
  folder_.Write("alicibilgileri.ini", std::string("faturano=") + kNumber + "\n");
  folder_.Write("GonderilecekDAzizudlar/fatura.xml", dazizud::testing::SmallInvoice(kUuid, kNumber));
  DeploymentSettings deployment = dazizud::testing::StandinDeployment(standin.Endpoint());
  deployment.StallTimeout = 120;  // only the stop request ends the wait
  deployment.WorkingFolder = folder_.Path();

  StopSwitch stop;
  std::thread requester([&] {
    if (dazizud::testing::WaitForFile(standin.StoreFolder(), "submissions.tsv", 60000)) stop.Request();
  });
  auto window = MakeWindow([&](TFrmDAzizud& display) {
    RunSendEngine(DAZIZUD_SEND_ENGINE, display.Form(), display, display.Folder(), deployment, &stop);
  });
  ShowAndRun(*window);
  requester.join();
  ASSERT_TRUE(stop.Requested());
  EXPECT_EQ(window->StatusText(), kRunFailedStatus);
  const std::vector<std::string> lines = dazizud::testing::SplitLines(window->ErrorText());
  EXPECT_NE(std::find(lines.begin(), lines.end(), kStoppedNote), lines.end()) << window->ErrorText();
  EXPECT_NE(std::find(lines.begin(), lines.end(), kOutcomeUnknownNote), lines.end()) << window->ErrorText();
  EXPECT_TRUE(window->BarEnabled());
  EXPECT_EQ(window->BarCaption(), "TAMAM");
  EXPECT_TRUE(folder_.Exists("GonderilecekDAzizudlar/fatura.xml"));
  const std::string journal = folder_.Read("dazizud-journal.txt");
  EXPECT_NE(journal.find("\tsubmission-started\t"), std::string::npos) << journal;
  EXPECT_NE(journal.find("\toutcome-unknown\t"), std::string::npos) << journal;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.Path())) {
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
  }
}

}  // namespace
}  // namespace dazizud
