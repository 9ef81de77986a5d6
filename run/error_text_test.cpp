/*
 * Checks the error box's append rule case by case, and for a description followed by an empty line
 * and a message.
 */
#include "run/error_text.h"

#include <gtest/gtest.h>

namespace dazizud {
namespace {

TEST(ErrorTextTest, AppendFollowsTheLineBreakRule) {
  struct Case {
    const char* box;
    const char* line;
    const char* expected;
  } cases[] = {
      {"", "R", "R\n"},
      {"D", "R", "D\nR"},
      {"D\n", "R", "D\nR\n"},
      {"", "", "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    std::string box = c.box;
    AppendLineToErrorText(box, c.line);
    EXPECT_EQ(box, c.expected);
  }
}

TEST(ErrorTextTest, DescriptionThenEmptyLineThenMessageShowsTheMessageRightBelow) {
  std::string box = "Gecersiz alias";
  // The empty line only closes the description's line, so the message lands directly below it
  // instead of after a blank line.
  AppendLineToErrorText(box, "");
  AppendLineToErrorText(box, "lookup message");
  EXPECT_EQ(box, "Gecersiz alias\nlookup message\n");

  std::string empty_description;
  AppendLineToErrorText(empty_description, "");
  AppendLineToErrorText(empty_description, "lookup message");
  // With no description, the empty line becomes a leading line break.
  EXPECT_EQ(empty_description, "\nlookup message\n");
}

}  // namespace
}  // namespace dazizud
