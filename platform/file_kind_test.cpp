/*
 * Checks on Linux that only a regular file, reached directly or through a symbolic link, counts as
 * existing, while a folder, a link to one, a dangling link, a FIFO, a socket and a device give
 * false.
 */
#include "platform/file_kind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/unix_socket.h"

namespace dazizud {
namespace {

TEST(ExistingFileTest, OnlyRegularFilesExistLinksFollowed) {
  testing::TempDir dir;
  dir.Write("file.ini", "user=a");
  dir.MakeDir("folder");
  ASSERT_EQ(::symlink(dir.File("file.ini").c_str(), dir.File("link-to-file").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("folder").c_str(), dir.File("link-to-folder").c_str()), 0);
  // The target "gone" is never created, so this link dangles.
  ASSERT_EQ(::symlink(dir.File("gone").c_str(), dir.File("dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  ASSERT_TRUE(testing::MakeUnixSocket(dir.File("socket")));

  // "file.ini/x" uses a file as a folder and "" names nothing, so stat fails on both and the
  // answer is false.
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {dir.File("file.ini"), true},        {dir.File("link-to-file"), true}, {dir.File("missing"), false},
      {dir.File("folder"), false},         {dir.File("link-to-folder"), false},
      {dir.File("dangling"), false},       {dir.File("fifo"), false},        {dir.File("socket"), false},
      {"/dev/null", false},                {dir.File("file.ini/x"), false},  {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsRegularFile(c.path), c.exists);
  }
}

}  // namespace
}  // namespace dazizud
