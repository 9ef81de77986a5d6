#include "text/markers.h"

#include <gtest/gtest.h>

namespace dazizud {
namespace {

TEST(MarkersTest, CutsTheTextBetweenTheFirstOpenMarkerAndTheNextCloseMarker) {
  const struct {
    const char* text;
    bool found;
    const char* cut;
  } cases[] = {
      {"a<S>1</S>b", true, "1"},
      {"no marker here", false, "no marker here"},
      {"a<S>1 and no close", true, ""},
      {"</S>a<S>1</S>", true, "1"},          // a close marker before the open one is not used
      {"<S>1</S><S>2</S>", true, "1"},       // the first occurrence wins
      {"<S></S>", true, ""},
      {"<s>1</s>", false, "<s>1</s>"},       // case-sensitive
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const MarkedText result = TextBetween(c.text, "<S>", "</S>");
    EXPECT_EQ(result.found, c.found);
    EXPECT_EQ(result.text, c.cut);
  }
}

}  // namespace
}  // namespace dazizud
