// One QApplication for the whole test binary, with the window's fonts registered. It is a
// GoogleTest environment, so it is made only when tests run (not when CTest lists them).
// Linked as an object library: nothing refers to this file, so an archive would drop it.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "app/fonts.h"

namespace dazizud::testing {
namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "dazizud_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    RegisterWindowFonts();
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
}  // namespace dazizud::testing
