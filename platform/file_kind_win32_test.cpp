// The existence test on Windows: attributes, and links (reparse points) followed to a file.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/file_kind.h"
#include "platform/unique_handle_win32.h"
#include "platform/wide_text_win32.h"
#include "tests/support/temp_dir.h"

namespace dazizud {
namespace {

// Asks for the directory kind of link when the target is a folder. INVALID_FILE_ATTRIBUTES has
// every bit set, so the reparse-point test alone would also pass a link that is not there; the
// last test rules that out.
bool MakeLink(const std::string& link, const std::string& target, bool folder) {
  const DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  // wine 8 answers success without making the link: only a link that is there counts.
  return CreateSymbolicLinkW(WidePath(link).c_str(), WidePath(target).c_str(), flags) != 0 &&
         (GetFileAttributesW(WidePath(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         GetFileAttributesW(WidePath(link).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Plain, hidden and read-only files count under either separator and in any letter case; a folder,
// missing paths, a file used as a folder, forbidden characters, the folder itself and "" do not.
TEST(FileKindWin32Test, OnlyAFileExists) {
  testing::TempDir dir;
  dir.Write("Velmora.ini", "user=a");
  dir.Write("hidden.xml", "<r/>");
  SetFileAttributesW(WidePath(dir.File("hidden.xml")).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  dir.MakeDir("folder.xml");
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {dir.File("Velmora.ini"), true},
      {dir.Path() + "\\Velmora.ini", true},
      {dir.File("VELMORA.INI"), true},  // the file system ignores case
      {dir.File("hidden.xml"), true},
      {dir.File("folder.xml"), false},
      {dir.File("missing.ini"), false},
      {dir.File("missing/Velmora.ini"), false},
      {dir.File("Velmora.ini/x"), false},
      {dir.File("bad|name?.ini"), false},
      {dir.Path(), false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsRegularFile(c.path), c.exists);
  }
  // Clears the read-only bit again, since Windows refuses to delete a read-only file.
  SetFileAttributesW(WidePath(dir.File("hidden.xml")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileKindWin32Test, AFileHeldOpenWithoutSharingStillExists) {
  testing::TempDir dir;
  dir.Write("busy.ini", "x");
  // Share mode 0 denies every other open while held lives, yet IsRegularFile must still say true.
  const UniqueHandle held(CreateFileW(WidePath(dir.File("busy.ini")).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held.valid());
  EXPECT_TRUE(IsRegularFile(dir.File("busy.ini")));
}

TEST(FileKindWin32Test, LinksAreFollowedToAFile) {
  testing::TempDir dir;
  dir.Write("file.ini", "x");
  dir.MakeDir("folder");
  // When the first link cannot be made the test is skipped; after it, each link must succeed.
  if (!MakeLink(dir.File("link-to-file"), dir.File("file.ini"), false)) {
    GTEST_SKIP() << "this system makes no symbolic links";
  }
  ASSERT_TRUE(MakeLink(dir.File("link-to-folder"), dir.File("folder"), true));
  ASSERT_TRUE(MakeLink(dir.File("dangling"), dir.File("gone"), false));
  EXPECT_TRUE(IsRegularFile(dir.File("link-to-file")));
  EXPECT_FALSE(IsRegularFile(dir.File("link-to-folder")));
  EXPECT_FALSE(IsRegularFile(dir.File("dangling")));
  // Both paths resolving alike shows that ResolvedPath follows the link.
  const auto resolved = ResolvedPath(dir.File("link-to-file"));
  ASSERT_TRUE(resolved.has_value());
  EXPECT_EQ(*resolved, *ResolvedPath(dir.File("file.ini")));
}

TEST(FileKindWin32Test, ResolvedPathIsAbsoluteWithoutTheLongPathPrefix) {
  testing::TempDir dir;
  dir.Write("file.ini", "x");
  dir.MakeDir("sub");
  // The "/" and ".." must be resolved away, leaving a drive-letter path without the "\\?\" prefix.
  const auto resolved = ResolvedPath(dir.File("sub/../file.ini"));
  ASSERT_TRUE(resolved.has_value());
  EXPECT_EQ(resolved->rfind("\\\\?\\", 0), std::string::npos) << *resolved;
  EXPECT_EQ(resolved->substr(1, 2), ":\\") << *resolved;
  EXPECT_TRUE(resolved->ends_with("\\file.ini")) << *resolved;
  EXPECT_TRUE(ResolvedPath(dir.File("sub")).has_value());
  EXPECT_FALSE(ResolvedPath(dir.File("missing")).has_value());
}

}  // namespace
}  // namespace dazizud
