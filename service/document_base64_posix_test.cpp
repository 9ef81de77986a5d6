// The open error with the words Linux gives (a socket at the path cannot be opened, even by
// root).
#include "service/document_base64.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unix_socket.h"

namespace dazizud {
namespace {

TEST(DocumentBase64Test, UnopenableFilesRaiseTheOpenError) {
  testing::TempDir dir;
  dir.MakeDir("folder");
  const std::string socket_path = dir.File("socket");
  ASSERT_TRUE(testing::MakeUnixSocket(socket_path));

  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {dir.File("missing"), "Cannot open file \"" + dir.File("missing") + "\". No such file or directory"},
      {dir.File("folder"), "Cannot open file \"" + dir.File("folder") + "\". Is a directory"},
      {socket_path, "Cannot open file \"" + socket_path + "\". No such device or address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      FileToBase64(c.path);
      ADD_FAILURE() << "no error raised";
    } catch (const FileOpenError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace dazizud
