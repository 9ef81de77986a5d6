// The program's own start, made as main() makes it, with the toolkit's own command-line
// options given: none of them may change the window, and the platform stays the one the
// environment names.
#include "app/program.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/placement.h"
#include "app/status_window.h"
#include "tests/support/temp_dir.h"

namespace dazizud {
namespace {

TEST(ProgramTest, ToolkitOptionsOnTheCommandLineChangeNothing) {
  // The default working folder lies below HOME: an empty one, so no settings file is read.
  testing::TempDir home;
  ASSERT_EQ(setenv("HOME", home.Path().c_str(), 1), 0);
  home.Write("red.qss", "QWidget { background: red; color: red; }\n");
  home.Write("icon.png", "");
  ASSERT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");

  std::vector<std::string> words = {"dazizud",
                                    "-style", "windows",
                                    "-stylesheet", home.File("red.qss"),
                                    "-reverse",
                                    "-qwindowgeometry", "100x80+7+9",
                                    "-qwindowtitle", "Hostile",
                                    "-qwindowicon", home.File("icon.png"),
                                    "-platform", "minimal",
                                    "-session", "hostile_1",
                                    "-name", "hostile",
                                    "-title", "Hostile"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  bool inspected = false;
  const int status = RunStatusWindowProgram(static_cast<int>(words.size()), argv.data(), [&](TFrmDAzizud& window) {
    // Seen once the window is up, then closed, which ends the program.
    QTimer::singleShot(0, &window, [&] {
      inspected = true;
      EXPECT_EQ(QGuiApplication::platformName().toStdString(), "offscreen");
      EXPECT_EQ(QCoreApplication::arguments().join(QLatin1Char(' ')).toStdString(), "dazizud");
      EXPECT_NE(QApplication::style()->name().toLower().toStdString(), "windows");
      EXPECT_EQ(qApp->styleSheet().toStdString(), "");
      EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
      EXPECT_EQ(window.layoutDirection(), Qt::LeftToRight);
      EXPECT_EQ(window.windowTitle().toStdString(), "");
      EXPECT_EQ(window.geometry(), QRect(StartPositionOn(*QGuiApplication::primaryScreen()), QSize(488, 229)));
      const QImage image = window.grab().toImage();
      EXPECT_EQ(image.pixelColor(3, 50), QColor(0x80, 0x80, 0x80));  // no style sheet painted it red
      EXPECT_EQ(window.StatusText(), "E-Fatura Gönderiliyor...");
      window.close();
    });
    // Only fires when the window failed to close: the test then fails instead of hanging.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
  });
  EXPECT_TRUE(inspected);
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace dazizud
