// The limits of names on Linux file systems (bytes, NAME_MAX and PATH_MAX) as the invoice
// number check applies them; Windows counts UTF-16 units and has its own limits
// (platform/file_names_win32_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "files/working_folder.h"

namespace dazizud {
namespace {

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
