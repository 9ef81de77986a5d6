/*
 * Tests for recognising temporary names, for placing an AtomicFile's temporary beside a target
 * whose name is at the length limit, and for sweeping stale temporaries. Each test builds its own
 * TempDir, so a listing of it can be compared against an exact set of names.
 */
#include "platform/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "platform/folder_listing.h"
#include "platform/temporary_names.h"
#include "tests/support/temp_dir.h"

namespace dazizud {
namespace {

// Every entry of the folder, of any kind, by file name alone, gathered with std::filesystem rather
// than ListFolderNames; a set lets whole listings be compared.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

TEST(TemporaryNames, AreShortFixedAndOurOwn) {
  const struct {
    std::string name;
    bool ours;
  } cases[] = {
      {TemporaryNameFor(0), true},
      {TemporaryNameFor(0xDEADBEEF), true},
      {".dazizud-0123abcd.tmp", true},
      {".mukellef1.xml.0123456789abcdef.tmp", true},  // the naming of earlier versions
      {".VLM2024.pdf.0123456789abcdef.tmp", true},
      {".dazizud-0123ABCD.tmp", false},
      {".dazizud-0123abc.tmp", false},
      {"dazizud-0123abcd.tmp", false},
      {".dazizud-0123abcd.tmp.x", false},
      {".hidden", false},
      {".x.0123456789abcdeg.tmp", false},
      {"fatura.0123456789abcdef.tmp", false},
  };
  // SCOPED_TRACE puts the case's name on any failing expectation inside this loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsTemporaryName(c.name), c.ours);
  }
  // The length is fixed whatever the number given, so a temporary's name never grows with its
  // target's.
  EXPECT_EQ(TemporaryNameFor(0x1234).size(), kTemporaryNameLength);
  EXPECT_EQ(kTemporaryNameLength, 21u);
}

TEST(AtomicFile, TheTemporaryFitsBesideATargetWhoseNameIsAtTheLimit) {
  testing::TempDir dir;
  // 251 letters plus ".pdf" make 255 bytes; the temporary's 21-byte name is far shorter, so the
  // constructor's open cannot fail for length.
  const std::string name = std::string(255 - 4, 'A') + ".pdf";  // NAME_MAX exactly
  const std::string target = dir.File(name);
  {
    AtomicFile file(target);
    file.Write("%PDF-1.4");
    // While it is written, the only other entry is a temporary of our own naming.
    const std::set<std::string> during = Names(dir.Path());
    // Only one entry exists before Commit, because the target itself is not created until the
    // rename.
    ASSERT_EQ(during.size(), 1u);
    EXPECT_TRUE(IsTemporaryName(*during.begin())) << *during.begin();
    file.Commit();
  }
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{name});
  EXPECT_EQ(dir.Read(name), "%PDF-1.4");
}

TEST(AtomicFile, StaleTemporariesAreRemovedAndNothingElse) {
  testing::TempDir dir;
  dir.Write(".dazizud-0123abcd.tmp", "half a PDF");
  dir.Write(".mukellef1.xml.0123456789abcdef.tmp", "half an answer");
  dir.Write(".hidden", "someone else's");
  dir.Write("fatura.xml", "<Invoice/>");
  dir.Write(".dazizud-0123ABCD.tmp", "not our naming");
  dir.MakeDir(".dazizud-99999999.tmp");  // a folder of that name is not ours
  ASSERT_EQ(::symlink(dir.File("fatura.xml").c_str(), dir.File(".dazizud-aaaaaaaa.tmp").c_str()), 0);

  // Two are removed: the lower-case name and the older form. The upper-case name fails
  // IsTemporaryName; the folder and the link pass it but fail the regular-file check.
  EXPECT_EQ(RemoveStaleTemporaries(dir.Path()), 2);

  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{".hidden", "fatura.xml", ".dazizud-0123ABCD.tmp",
                                                      ".dazizud-99999999.tmp", ".dazizud-aaaaaaaa.tmp"}));
  // The link was neither removed nor followed, so the file it points at keeps its content.
  EXPECT_EQ(dir.Read("fatura.xml"), "<Invoice/>");
}

TEST(AtomicFile, SweepingAFolderThatCannotBeReadRaises) {
  testing::TempDir dir;
  dir.Write("file", "x");
  // Both a missing path and a plain file make the listing raise, instead of the sweep reporting
  // zero removed.
  EXPECT_THROW(RemoveStaleTemporaries(dir.File("missing")), FolderReadError);
  EXPECT_THROW(RemoveStaleTemporaries(dir.File("file")), FolderReadError);
}

}  // namespace
}  // namespace dazizud
