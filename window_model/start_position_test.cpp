#include "window_model/start_position.h"

#include <gtest/gtest.h>

namespace dazizud {
namespace {

TEST(StartPositionTest, CentresOnTheWorkAreaAndStaysOnTheDesktop) {
  const struct {
    window_layout::Rectangle work_area, desktop;  // x, y, width, height
    ScreenPoint expected;
  } cases[] = {
      {{0, 0, 1920, 1040}, {0, 0, 1920, 1080}, {716, 405}},
      {{0, 0, 1921, 1041}, {0, 0, 1921, 1080}, {716, 406}},        // truncated
      {{0, 0, 400, 200}, {0, 0, 400, 200}, {0, 0}},                // raised to the edges
      {{0, 0, 401, 200}, {-1000, -50, 2000, 300}, {-43, -14}},     // toward zero, not down
      {{100, 40, 1820, 1040}, {0, 0, 1920, 1080}, {666, 405}},     // the size counts, not the origin
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "work area " << c.work_area.width << " x " << c.work_area.height
                                      << ", desktop from " << c.desktop.x << "," << c.desktop.y);
    const ScreenPoint at = StartPosition(c.work_area, c.desktop);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
  }
}

}  // namespace
}  // namespace dazizud
