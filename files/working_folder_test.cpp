#include "files/working_folder.h"

#include <gtest/gtest.h>

#include "base/errors.h"

namespace dazizud {
namespace {

TEST(WorkingFolderTest, PdfPathTakesBackslashesAsFolderSeparators) {
  WorkingFolder folder("/w");
  EXPECT_EQ(folder.PdfPath("ABC2021000000001"), "/w/Faturalar/ABC2021000000001.pdf");
  EXPECT_EQ(folder.PdfPath("2021\\ABC"), "/w/Faturalar/2021/ABC.pdf");
  EXPECT_EQ(folder.PdfPath(""), "/w/Faturalar/.pdf");
}

TEST(WorkingFolderTest, InvoiceNumbersThatLeaveThePdfFolderAreRefused) {
  struct Case {
    const char* number;
    bool refused;
  } cases[] = {
      {"", false},          {"ABC2021000000001", false}, {"2021/ABC", false}, {"2021\\ABC", false},
      {"..x", false},       {"a..b/c", false},           {"/etc/passwd", true}, {"\\abc", true},
      {"../x", true},       {"..\\x", true},             {"a/../b", true},    {"a/..", true},
      {"..", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    if (c.refused) {
      EXPECT_THROW(CheckInvoiceNumber(WorkingFolder("/w"), c.number), UnsafeInvoiceNumberError);
    } else {
      EXPECT_NO_THROW(CheckInvoiceNumber(WorkingFolder("/w"), c.number));
    }
  }
}

}  // namespace
}  // namespace dazizud
