// The names Windows refuses, and the sweep of the sender's own temporaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_names.h"
#include "platform/folder_listing.h"
#include "platform/temporary_names.h"
#include "tests/support/temp_dir.h"

namespace dazizud {
namespace {

// The folder is 20 UTF-16 units and the path limit 259, so longest is 21 plus the name: 244 units
// give 265 and 255 give 276, both too long as paths, while 256 fails the 255-unit name limit first
// and 154 give 175, which fits. COM10 and CONSOLE pass because only a base of exactly CON, PRN,
// AUX, NUL, or COM or LPT with one digit 1..9, is reserved.
TEST(FileNamesWin32Test, NamesWindowsRefusesAreTold) {
  const std::string folder = "C:\\DAzizud/Faturalar";
  const struct {
    std::string name;
    FileNameProblem problem;
  } cases[] = {
      {"ABC2024000000001.pdf", FileNameProblem::kNone},
      {"\xC4\x9E\xC3\x9C\xC5\x9E-1.pdf", FileNameProblem::kNone},
      {".pdf", FileNameProblem::kNone},
      {"A:B.pdf", FileNameProblem::kForbiddenCharacter},
      {"A*B.pdf", FileNameProblem::kForbiddenCharacter},
      {"A?B.pdf", FileNameProblem::kForbiddenCharacter},
      {"A\"B.pdf", FileNameProblem::kForbiddenCharacter},
      {"A|B.pdf", FileNameProblem::kForbiddenCharacter},
      {"A\tB.pdf", FileNameProblem::kForbiddenCharacter},
      {"A.pdf.", FileNameProblem::kForbiddenCharacter},
      {"A.pdf ", FileNameProblem::kForbiddenCharacter},
      {"CON.pdf", FileNameProblem::kReservedName},
      {"nul.pdf", FileNameProblem::kReservedName},
      {"Com1.pdf", FileNameProblem::kReservedName},
      {"LPT9.pdf", FileNameProblem::kReservedName},
      {"COM10.pdf", FileNameProblem::kNone},
      {"CONSOLE.pdf", FileNameProblem::kNone},
      {std::string(251, 'A') + ".pdf", FileNameProblem::kPathTooLong},
      {std::string(252, 'A') + ".pdf", FileNameProblem::kTooLong},
      {std::string(150, 'A') + ".pdf", FileNameProblem::kNone},
      {std::string(240, 'A') + ".pdf", FileNameProblem::kPathTooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProblemOfFileName(folder, c.name), c.problem);
  }
}

// Exactly two entries go, the file from TemporaryNameFor and the ".tmp" file; the plain file and a
// folder bearing a temporary's name stay, and a missing folder raises FolderReadError with
// missing() set.
TEST(FileNamesWin32Test, StaleTemporariesAreRemovedAndNothingElse) {
  testing::TempDir dir;
  const std::string ours = TemporaryNameFor(0x0123abcd);
  dir.Write(ours, "half");
  dir.Write(".mukellef1.xml.0123456789abcdef.tmp", "half");
  dir.Write("invoice.xml", "<r/>");
  dir.MakeDir(TemporaryNameFor(7));  // a folder of that name is not ours
  EXPECT_EQ(RemoveStaleTemporaries(dir.Path()), 2);
  EXPECT_FALSE(dir.Exists(ours));
  EXPECT_TRUE(dir.Exists("invoice.xml"));
  EXPECT_TRUE(dir.Exists(TemporaryNameFor(7)));
  try {
    RemoveStaleTemporaries(dir.File("missing"));
    ADD_FAILURE() << "swept a missing folder";
  } catch (const FolderReadError& error) {
    EXPECT_TRUE(error.missing());
  }
}

}  // namespace
}  // namespace dazizud
