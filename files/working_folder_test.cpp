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

TEST(WorkingFolderTest, InvoiceNumbersWhosePdfNameCannotExistAreRefusedWithTheReason) {
  std::string turkish;
  for (int i = 0; i < 126; ++i) turkish += "İ";
  const struct {
    std::string number;
    const char* reason;  // empty: accepted
  } cases[] = {
      {std::string(251, 'A'), ""},  // 255 bytes with ".pdf"
      {std::string(252, 'A'), "çok uzun"},
      {turkish, "çok uzun"},
      {std::string(256, 'D') + "\\A", "çok uzun"},
      {std::string(255, 'D') + "\\A", ""},
      {std::string("A\0B", 3), "kullanılamayan bir karakter"},
      {"../x", "Faturalar klasörünün dışına"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number.size());
    try {
      CheckInvoiceNumber(WorkingFolder("/w"), c.number);
      EXPECT_STREQ(c.reason, "");
    } catch (const UnsafeInvoiceNumberError& error) {
      ASSERT_STRNE(c.reason, "");
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("Hiçbir şey gönderilmedi."), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace dazizud
