#include "service/document_base64.h"

#include <gtest/gtest.h>

#include <random>

#include "base/errors.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unix_socket.h"

namespace dazizud {
namespace {

// A plain one-character-at-a-time encoder with breaks added afterwards: an oracle built
// differently from the table-driven encoder under test.
std::string ReferenceBase64(const std::string& bytes) {
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string plain;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      bits = (bits << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) plain += k <= n ? alphabet[(bits >> (18 - 6 * k)) & 63] : '=';
  }
  std::string lines;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    lines += plain[i];
    if ((i + 1) % 76 == 0) lines += "\r\n";
  }
  return lines;
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 engine(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(engine() & 0xFF);
  return bytes;
}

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
