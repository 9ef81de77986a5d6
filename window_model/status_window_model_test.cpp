// The status window's behaviour, once for every toolkit, against a view that records what it
// was asked to show and runs the send run when the test says so. The toolkit windows' own
// tests check what only they can: pixels, fonts, threads and the platform's messages.
#include "window_model/status_window_model.h"

#include <gtest/gtest.h>

#include "platform/path_join.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include "base/errors.h"
#include "run/sender_settings.h"
#include "tests/support/temp_dir.h"
#include "window_model/display_scripts.h"

namespace dazizud {
namespace {

using Phase = StatusWindowModel::Phase;

// A view that keeps what it shows in plain fields. The send run it is given waits until the
// test calls FinishRun, so the test acts while the run is busy; everything happens on the
// test's thread.
class RecordingWindow : public StatusWindowModel {
 public:
  RecordingWindow(const std::string& folder, SettingsReader reader, SendRun run)
      : StatusWindowModel(WorkingFolder(folder), std::move(reader), std::move(run)) {}
  ~RecordingWindow() override = default;

  // Runs the work StartRun was given, then tells the model it has ended.
  void FinishRun() {
    ASSERT_TRUE(work_) << "no run was started";
    auto work = std::move(work_);
    work_ = nullptr;
    on_worker_ = true;
    work();
    on_worker_ = false;
    RunEnded();
  }
  bool RunStarted() const { return runs_started_ > 0; }

  // Faults the toolkit would raise.
  std::optional<std::string> logo_fault;
  bool timer_fault = false;

  // What the window shows.
  std::string shown_status;
  std::string box;
  bool shown_bar_enabled = true;
  std::string shown_caption;
  bool busy_pointer = false;
  std::string logo = "built-in";
  bool box_locked = false;
  std::optional<int> armed_ms;  // the start timer, when armed
  bool visible = false;
  bool closed = false;
  std::vector<std::string> reported;
  std::vector<std::string> events;  // the order of what was reported and shown
  int runs_started_ = 0;
  bool painted_off_the_window_thread = false;  // by the run, not carried to the window's thread

 protected:
  void ShowStatus(const std::string& text) override { Paint([&] { shown_status = text; }); }
  void ShowErrorText(const std::string& text) override { Paint([&] { box = text; }); }
  std::string ErrorBoxText() const override { return box; }
  void ShowBarEnabled(bool enabled) override { Paint([&] { shown_bar_enabled = enabled; }); }
  void ShowBarCaption(const std::string& caption) override { Paint([&] { shown_caption = caption; }); }
  void ShowBusyCursor(bool on) override { Paint([&] { busy_pointer = on; }); }
  void ShowDealerLogo(const std::string& path) override {
    if (logo_fault) throw FileOpenError(*logo_fault);
    logo = path;
  }
  void ShowPlaced() override {
    visible = true;
    events.push_back("shown");
  }
  void LockErrorBox(bool locked) override { box_locked = locked; }
  void ArmStartTimer(int milliseconds) override {
    if (timer_fault) throw Error("Not enough timers available");
    armed_ms = milliseconds;
  }
  void DisarmStartTimer() override { armed_ms.reset(); }
  void StartRun(std::function<void()> work) override {
    ++runs_started_;
    work_ = std::move(work);
  }
  void CloseWindow() override {
    if (CloseRequested()) {
      closed = true;
      visible = false;
    }
  }
  void ReportError(const std::string& message) override {
    reported.push_back(message);
    events.push_back("reported");
  }
  void OnWindowThread(const std::function<void()>& call) override {
    ++window_thread_depth_;
    call();
    --window_thread_depth_;
  }

 private:
  template <typename Change>
  void Paint(Change change) {
    if (on_worker_ && window_thread_depth_ == 0) painted_off_the_window_thread = true;
    change();
  }

  std::function<void()> work_;
  bool on_worker_ = false;  // the run's work is under way: it stands for the worker thread
  int window_thread_depth_ = 0;
};

class StatusWindowModelTest : public ::testing::Test {
 protected:
  // A window over the test's folder with the real settings reader; run is its send run.
  std::unique_ptr<RecordingWindow> MakeWindow(StatusWindowModel::SendRun run = {},
                                              StatusWindowModel::SettingsReader reader = ReadSenderSettings) {
    if (!run) run = [this] { ++runs_; };
    return std::make_unique<RecordingWindow>(folder_.Path(), std::move(reader), std::move(run));
  }
  // A window that has shown itself and whose start timer has ticked: its run is busy.
  std::unique_ptr<RecordingWindow> MakeRunningWindow(StatusWindowModel::SendRun run = {}) {
    auto window = MakeWindow(std::move(run));
    window->ShowMainWindow();
    window->Timer2Timer();
    EXPECT_TRUE(window->RunBusy());
    return window;
  }

  testing::TempDir folder_;
  int runs_ = 0;
};

TEST_F(StatusWindowModelTest, IsCreatedInvisibleWithTheBarEnabledAndNothingArmed) {
  auto window = MakeWindow();
  EXPECT_EQ(window->CurrentPhase(), Phase::kCreated);
  EXPECT_FALSE(window->visible);
  EXPECT_EQ(window->logo, "built-in");
  EXPECT_TRUE(window->BarEnabled());
  EXPECT_EQ(window->BarCaption(), "");
  EXPECT_EQ(window->StatusText(), "");
  EXPECT_FALSE(window->StartTimerActive());
  EXPECT_EQ(window->StartTimerInterval(), 3000);
  EXPECT_TRUE(window->Timer1Enabled());
  EXPECT_EQ(window->Timer1Interval(), 3000);
}

TEST_F(StatusWindowModelTest, ShowReadsTheSettingsEntersTheWaitAndThenAppears) {
  folder_.Write("Velmora.ini", "[velmora]\r\nUSER=ali\r\npass=a=b&c\r\nvergino=1234567890\r\n"
                               "gondericimail=fatura@example.com\r\n");
  auto window = MakeWindow();
  window->ShowMainWindow();
  EXPECT_TRUE(window->reported.empty());
  const SenderState& form = window->Form();
  EXPECT_EQ(form.user_name, "ali");
  EXPECT_EQ(form.password, "a=b&c");
  EXPECT_EQ(form.sender_tax_number, "1234567890");
  EXPECT_EQ(form.sender_alias, "fatura@example.com");
  EXPECT_EQ(window->logo, "built-in");
  EXPECT_EQ(window->CurrentPhase(), Phase::kWaiting);
  EXPECT_EQ(window->shown_status, "E-Fatura Gönderiliyor...");
  EXPECT_EQ(window->StatusText(), "E-Fatura Gönderiliyor...");
  EXPECT_FALSE(window->BarEnabled());
  EXPECT_FALSE(window->shown_bar_enabled);
  EXPECT_EQ(window->BarCaption(), "");
  EXPECT_EQ(window->ErrorText(), "");
  EXPECT_EQ(window->armed_ms, 3000);
  EXPECT_TRUE(window->StartTimerActive());
  EXPECT_TRUE(window->visible);
  EXPECT_EQ(runs_, 0);
}

TEST_F(StatusWindowModelTest, LisPicksTheLogoByExactValue) {
  const struct {
    const char* lis;
    std::string logo;
  } cases[] = {
      {"1", NativePath(folder_.File("Icons/bayi_velmora.png"))},
      {"2", NativePath(folder_.File("Icons/bayi_korvena.png"))},
      {"", "built-in"}, {"01", "built-in"}, {" 1", "built-in"}, {"1 ", "built-in"}, {"3", "built-in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("lis=\"") + c.lis + "\"");
    folder_.Write("Velmora.ini", std::string("lis=") + c.lis + "\n");
    auto window = MakeWindow();
    window->FormShow();
    EXPECT_TRUE(window->reported.empty());
    EXPECT_EQ(window->logo, c.logo);
    EXPECT_EQ(window->CurrentPhase(), Phase::kWaiting);
  }
}

TEST_F(StatusWindowModelTest, AShowTimeFailureIsReportedBeforeTheWindowAppearsAndNoRunFollows) {
  const struct {
    const char* what;
    bool settings_fail, logo_fails, timer_fails;
    const char* message;
    bool bar_enabled;  // what the failing step left
    const char* status;
  } cases[] = {
      {"settings unreadable", true, false, false, "settings unreadable", true, ""},
      {"logo unreadable", false, true, false, "Cannot open file \"x\". No such file or directory", true, ""},
      {"no timer left", false, false, true, "Not enough timers available", false, "E-Fatura Gönderiliyor..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.Write("Velmora.ini", c.logo_fails ? "lis=2\n" : "");
    auto window = MakeWindow({}, [&](const WorkingFolder& folder, SenderState& form) {
      if (c.settings_fail) throw Error("settings unreadable");
      ReadSenderSettings(folder, form);
    });
    if (c.logo_fails) window->logo_fault = c.message;
    window->timer_fault = c.timer_fails;
    window->ShowMainWindow();
    EXPECT_EQ(window->reported, std::vector<std::string>{c.message});
    EXPECT_EQ(window->events, (std::vector<std::string>{"reported", "shown"}));
    EXPECT_EQ(window->CurrentPhase(), Phase::kWithoutRun);
    EXPECT_EQ(window->logo, "built-in");
    EXPECT_EQ(window->StatusText(), c.status);
    EXPECT_EQ(window->BarEnabled(), c.bar_enabled);
    EXPECT_EQ(window->BarCaption(), "");
    EXPECT_FALSE(window->StartTimerActive());
    EXPECT_FALSE(window->armed_ms);

    // The bar ends the program where it is enabled; a close request always does.
    window->pnlUygulaClick();
    EXPECT_EQ(window->closed, c.bar_enabled);
    EXPECT_TRUE(window->CloseRequested());
    EXPECT_EQ(window->CurrentPhase(), Phase::kEnded);
    EXPECT_FALSE(window->RunStarted());
  }
}

TEST_F(StatusWindowModelTest, TheTickRunsTheSendOnceBesideTheWindow) {
  auto window = MakeWindow();
  window->ShowMainWindow();
  window->Timer2Timer();
  EXPECT_FALSE(window->StartTimerActive());  // one shot: nothing left to tick
  EXPECT_FALSE(window->armed_ms);
  EXPECT_EQ(window->CurrentPhase(), Phase::kRunning);
  EXPECT_TRUE(window->RunBusy());
  EXPECT_TRUE(window->box_locked);  // nothing typed lands between the run's lines
  window->Btn_TestClick();           // a second start while busy: nothing
  EXPECT_EQ(window->runs_started_, 1);

  window->FinishRun();
  EXPECT_EQ(runs_, 1);
  EXPECT_FALSE(window->RunBusy());
  EXPECT_FALSE(window->box_locked);  // the box is the user's again
  EXPECT_EQ(window->CurrentPhase(), Phase::kFinished);
  EXPECT_TRUE(window->visible);  // the outcome stays on the window until the user closes it
}

TEST_F(StatusWindowModelTest, WithoutASendRunTheTickDoesNothing) {
  auto window = std::make_unique<RecordingWindow>(folder_.Path(), nullptr, nullptr);
  window->ShowMainWindow();
  window->Timer2Timer();
  EXPECT_FALSE(window->RunStarted());
  EXPECT_FALSE(window->RunBusy());
}

TEST_F(StatusWindowModelTest, ACloseDuringTheWaitEndsTheWindowWithoutARun) {
  auto window = MakeWindow();
  window->ShowMainWindow();
  ASSERT_TRUE(window->StartTimerActive());
  EXPECT_TRUE(window->CloseRequested());
  EXPECT_FALSE(window->StartTimerActive());
  EXPECT_FALSE(window->armed_ms);
  EXPECT_EQ(window->CurrentPhase(), Phase::kEnded);
  EXPECT_FALSE(window->RunStarted());
}

TEST_F(StatusWindowModelTest, BarClicksWhileTheRunIsBusyAreDroppedAndTheFirstOneAfterItCloses) {
  auto window = MakeRunningWindow();
  window->pnlUygulaClick();  // disabled: nothing
  window->EnableBar();
  window->SetBarCaption("TAMAM");
  window->pnlUygulaClick();  // enabled, but the run is still busy: dropped, not held back
  EXPECT_FALSE(window->closed);
  window->FinishRun();
  EXPECT_FALSE(window->closed);
  window->pnlUygulaClick();
  EXPECT_TRUE(window->closed);
  EXPECT_EQ(window->CurrentPhase(), Phase::kEnded);
}

TEST_F(StatusWindowModelTest, ACloseRequestDuringTheRunStopsItsExchangeAndClosesOnceItHasEnded) {
  for (const bool with_stop_switch : {true, false}) {
    SCOPED_TRACE(with_stop_switch ? "with a stop switch" : "without one");
    StopSwitch stop;
    auto window = MakeRunningWindow();
    if (with_stop_switch) window->SetStopSwitch(&stop);
    EXPECT_FALSE(window->CloseRequested());
    EXPECT_EQ(stop.Requested(), with_stop_switch);
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(window->CurrentPhase(), Phase::kRunning);
    window->FinishRun();
    EXPECT_TRUE(window->closed);
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(window->CurrentPhase(), Phase::kEnded);
  }
}

TEST_F(StatusWindowModelTest, TheSessionsComingEndStopsOnlyABusyRun) {
  StopSwitch idle_stop;
  auto idle = MakeWindow();
  idle->SetStopSwitch(&idle_stop);
  idle->ShowMainWindow();
  idle->SessionMayEnd();
  EXPECT_FALSE(idle_stop.Requested());
  EXPECT_TRUE(idle->visible);  // only asked: the session may still go on

  StopSwitch stop;
  auto running = MakeRunningWindow();
  running->SetStopSwitch(&stop);
  running->SessionMayEnd();
  EXPECT_TRUE(stop.Requested());
  EXPECT_TRUE(running->RunBusy());
}

TEST_F(StatusWindowModelTest, DisplayOperationsFromTheRunChangeTheWindowOnItsThread) {
  std::vector<bool> busy_pointer;
  RecordingWindow* shown = nullptr;
  auto window = MakeRunningWindow([&] {
    Display& display = *shown;
    display.StopStartTimer();
    display.StopTimer1();
    display.BusyCursorOff();  // unbalanced: nothing to restore
    busy_pointer.push_back(shown->busy_pointer);
    display.BusyCursorOn();
    display.BusyCursorOn();
    busy_pointer.push_back(shown->busy_pointer);
    display.BusyCursorOff();
    busy_pointer.push_back(shown->busy_pointer);  // still on: one more to come
    display_scripts::CallEveryOperation(display);  // one more on, then off
    busy_pointer.push_back(shown->busy_pointer);
    display.BusyCursorOff();
    busy_pointer.push_back(shown->busy_pointer);
  });
  shown = window.get();
  window->FinishRun();
  EXPECT_EQ(busy_pointer, (std::vector<bool>{false, true, true, true, false}));
  EXPECT_FALSE(window->BusyCursorShown());
  EXPECT_FALSE(window->StartTimerActive());
  EXPECT_FALSE(window->Timer1Enabled());
  EXPECT_EQ(window->StatusText(), display_scripts::kFinalStatus);
  EXPECT_EQ(window->shown_status, display_scripts::kFinalStatus);
  EXPECT_EQ(window->ErrorText(), display_scripts::kFinalErrorText);
  EXPECT_TRUE(window->BarEnabled());
  EXPECT_TRUE(window->shown_bar_enabled);
  EXPECT_EQ(window->BarCaption(), "TAMAM");
  EXPECT_EQ(window->shown_caption, "TAMAM");
  EXPECT_FALSE(window->painted_off_the_window_thread);
}

TEST_F(StatusWindowModelTest, AppendingBuildsOnWhatTheBoxHolds) {
  const struct {
    const char* box;  // set by the run, or typed by the user
    std::vector<std::string> lines;
    const char* expected;
  } cases[] = {
      {"", {"R"}, "R\n"},
      {"D", {"", "R"}, "D\nR\n"},
      {"D\n", {"", "R"}, "D\n\nR\n"},
      {"", {"", "R"}, "\nR\n"},
      {"D", {"", ""}, "D\n\n"},
      {"<b>ERROR</b> & ş", {"<i>x</i>"}, "<b>ERROR</b> & ş\n<i>x</i>"},
  };
  auto window = MakeWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    window->SetErrorText(c.box);
    for (const std::string& line : c.lines) window->AppendErrorLine(line);
    EXPECT_EQ(window->ErrorText(), c.expected);
  }
  window->box = "typed";
  window->AppendErrorLine("R");
  EXPECT_EQ(window->ErrorText(), "typed\nR");
}

TEST_F(StatusWindowModelTest, AFailureThatEscapesTheRunEndsOnALineOfTheErrorBox) {
  auto window = MakeRunningWindow([] { throw std::runtime_error("escaped"); });
  window->SetErrorText("D");
  window->FinishRun();
  EXPECT_EQ(window->ErrorText(), "D\nescaped");
  EXPECT_FALSE(window->RunBusy());
  EXPECT_EQ(window->CurrentPhase(), Phase::kFinished);
}

}  // namespace
}  // namespace dazizud
