// The program's own start told to stop by the system while it waits for its run: the window
// closes at once and the program ends with status 0, without a run. It makes the one
// application object of its process and installs the stop requests' handlers, so it has a
// test executable of its own.
#include <signal.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>

#include "app/program.h"
#include "app/status_window.h"
#include "tests/support/temp_dir.h"

namespace dazizud {
namespace {

TEST(ProgramStopTest, AStopRequestDuringTheWaitClosesTheWindowAtOnceWithStatusZero) {
  // The default working folder lies below HOME: an empty one, so no settings file is read.
  testing::TempDir home;
  ASSERT_EQ(setenv("HOME", home.Path().c_str(), 1), 0);
  char name[] = "dazizud";
  char* argv[] = {name, nullptr};
  bool stopped = false;
  bool ran = false;
  const int status = RunStatusWindowProgram(1, argv, [&](TFrmDAzizud& window) {
    QObject::connect(window.findChild<QTimer*>(QStringLiteral("Timer2")), &QTimer::timeout, [&] { ran = true; });
    QTimer::singleShot(0, &window, [&] {
      EXPECT_TRUE(window.isVisible());
      EXPECT_TRUE(window.StartTimerActive());  // waiting for the run
      stopped = raise(SIGTERM) == 0;
    });
    // Only fires when the stop request failed to end the program.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
  });
  EXPECT_TRUE(stopped);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace dazizud
