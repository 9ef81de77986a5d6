// The open error with the words Linux gives (a socket at the path cannot be opened, even by
// root).
#include "files/settings_file.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unix_socket.h"

namespace dazizud {
namespace {

TEST(SettingsFileTest, AFileThatCannotBeOpenedRaisesTheOpenError) {
  testing::TempDir dir;
  dir.MakeDir("folder.ini");
  // Tests run as root, so permissions cannot refuse an open; a socket at the path does.
  const std::string socket_path = dir.File("socket.ini");
  ASSERT_TRUE(testing::MakeUnixSocket(socket_path));

  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {socket_path, "Cannot open file \"" + socket_path + "\". No such device or address"},
      {dir.File("folder.ini"), "Cannot open file \"" + dir.File("folder.ini") + "\". Is a directory"},
      {dir.File("missing.ini"), "Cannot open file \"" + dir.File("missing.ini") + "\". No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      LoadSettingsFile(c.path);
      ADD_FAILURE() << "no error raised";
    } catch (const FileOpenError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace dazizud
