/*
 * Compares file encoding with a reference encoder, and checks that appending keeps what out
 * already held.
 */
#include "service/document_base64.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "tests/support/reference_base64.h"
#include "tests/support/temp_dir.h"

namespace dazizud {
namespace {

using testing::RandomBytes;
using testing::ReferenceBase64;

TEST(DocumentBase64Test, FileEncodingStreamsBlocksWithoutRestartingTheLineCount) {
  testing::TempDir dir;
  // The sizes sit around one and two blocks of 57-byte lines, so a line count restarted at a block
  // edge would differ from the reference; 0 covers an empty file.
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

}  // namespace
}  // namespace dazizud
