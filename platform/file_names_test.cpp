/*
 * Checks ProblemOfFileName on Linux: NAME_MAX and PATH_MAX counted in bytes, a NUL byte, and a
 * folder that does not exist, where the limits of the nearest existing folder above it or the
 * system's usual ones apply.
 */
#include "platform/file_names.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace dazizud {
namespace {

TEST(FileNames, NamesThatCannotExistAreTold) {
  testing::TempDir dir;
  const struct {
    const char* what;
    std::string folder;
    std::string name;
    FileNameProblem problem;
  } cases[] = {
      {"short", dir.Path(), "VLM2024000000007.pdf", FileNameProblem::kNone},
      {"Turkish letters", dir.Path(), "ŞIĞİÜÖÇ.pdf", FileNameProblem::kNone},
      {"at the limit", dir.Path(), std::string(NAME_MAX, 'A'), FileNameProblem::kNone},
      {"one byte over", dir.Path(), std::string(NAME_MAX + 1, 'A'), FileNameProblem::kTooLong},
      // 128 two-byte letters: 256 bytes, though only 128 characters.
      {"letters over in bytes", dir.Path(), [] {
         std::string name;
         for (int i = 0; i < 128; ++i) name += "Ş";
         return name;
       }(), FileNameProblem::kTooLong},
      {"NUL byte", dir.Path(), std::string("a\0b.pdf", 7), FileNameProblem::kForbiddenCharacter},
      {"missing folder: the usual limit", dir.File("missing/deeper"), std::string(NAME_MAX + 1, 'A'),
       FileNameProblem::kTooLong},
      {"path too long", "/" + std::string(PATH_MAX, 'x'), "a.pdf", FileNameProblem::kPathTooLong},
      {"path too long for the temporary only", "/" + std::string(PATH_MAX - 12, 'x'), "a.pdf",
       FileNameProblem::kPathTooLong},
  };
  // In the last case the folder takes PATH_MAX - 11 bytes; with the separator and the NUL, "a.pdf"
  // alone would need PATH_MAX - 4, so only the longer temporary name makes it too long.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ProblemOfFileName(c.folder, c.name), c.problem);
  }
}

}  // namespace
}  // namespace dazizud
