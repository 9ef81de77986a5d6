/*
 * Tests how WorkingFolder builds paths and which invoice numbers CheckInvoiceNumber refuses. Each
 * expected path is written as it would be on the running system, so the same cases hold on Linux
 * and on Windows.
 */
#include "files/working_folder.h"

#include <gtest/gtest.h>

#include "base/errors.h"

namespace dazizud {
namespace {

TEST(WorkingFolderTest, PdfPathTakesBackslashesAsFolderSeparators) {
  WorkingFolder folder("/w");
  EXPECT_EQ(folder.PdfPath("ABC2021000000001"), NativePath("/w/Faturalar/ABC2021000000001.pdf"));
  // A backslash in the number opens a subfolder: "2021\ABC" gives Faturalar/2021/ABC.pdf.
  EXPECT_EQ(folder.PdfPath("2021\\ABC"), NativePath("/w/Faturalar/2021/ABC.pdf"));
  // An empty number is not refused here; it gives a file named just ".pdf".
  EXPECT_EQ(folder.PdfPath(""), NativePath("/w/Faturalar/.pdf"));
}

// Every path a message may show is written with one separator, the system's own: on Windows
// "C:\DAzizud\Velmora.ini", never "C:\DAzizud/Velmora.ini".
TEST(WorkingFolderTest, PathsUseTheSystemsSeparatorThroughout) {
  // The separator is taken from JoinPath's own output (the character between "a" and "b"), so the
  // test needs no platform check.
  const char separator = JoinPath("a", "b")[1];
  const char foreign = separator == '/' ? '\\' : '/';
  // On Windows the root is given with a forward slash, so the loop also checks that Root converts
  // it.
  const WorkingFolder folder(separator == '/' ? "/srv/DAzizud" : "C:/DAzizud");
  for (const std::string& path : {folder.Root(), folder.SettingsFile(), folder.ReceiverFile(), folder.Outbox(),
                                  folder.PdfFolder(), folder.FirstDealerLogo(), folder.SecondDealerLogo(),
                                  folder.LookupAnswerFile(), folder.PdfTextFile(), folder.ExternalPdfTool(),
                                  folder.PdfPath("2024\\ABC/001")}) {
    EXPECT_EQ(path.find(foreign), std::string::npos) << path;
  }
  EXPECT_EQ(folder.PdfPath("2024\\ABC/001"), JoinPath(folder.Root(), "Faturalar") + separator + "2024" + separator +
                                                   "ABC" + separator + "001.pdf");
}

TEST(WorkingFolderTest, InvoiceNumbersThatLeaveThePdfFolderAreRefused) {
  struct Case {
    const char* number;
    // Absolute paths and ".." as a whole path part are refused; ".." inside a name, as in "..x" or
    // "a..b", is not.
    bool refused;
  } cases[] = {
      {"", false},          {"ABC2021000000001", false}, {"2021/ABC", false}, {"2021\\ABC", false},
      {"..x", false},       {"a..b/c", false},           {"/etc/passwd", true}, {"\\abc", true},
      {"../x", true},       {"..\\x", true},             {"a/../b", true},    {"a/..", true},
      {"..", true},
  };
  for (const Case& c : cases) {
    // Names the number of a failing case in the test output.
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
