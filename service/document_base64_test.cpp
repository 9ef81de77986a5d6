#include "service/document_base64.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "tests/support/reference_base64.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unix_socket.h"

namespace dazizud {
namespace {

using testing::RandomBytes;
using testing::ReferenceBase64;

TEST(DocumentBase64Test, FileEncodingStreamsBlocksWithoutRestartingTheLineCount) {
  testing::TempDir dir;
  constexpr std::size_t kBlock = 57 * 16384;
  for (std::size_t size : {std::size_t{0}, std::size_t{2}, std::size_t{57}, kBlock - 1, kBlock, kBlock + 1,
                           2 * kBlock + 56}) {
    SCOPED_TRACE(size);
    const std::string bytes = RandomBytes(size, 7);
    dir.Write("doc.xml", bytes);
    EXPECT_EQ(FileToBase64(dir.File("doc.xml")), ReferenceBase64(bytes));
  }
  std::string out = "<CONTENT>";
  dir.Write("abc", "ABC");
  AppendFileBase64(dir.File("abc"), out);
  EXPECT_EQ(out, "<CONTENT>QUJD");
}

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
