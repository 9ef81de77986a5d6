/*
 * Tests LoadSettingsFile's decoding and line cutting on real files, FindSettingValue and
 * SettingValue on a fixed list of lines, and the open error for a socket, a folder and a missing
 * path. Each table row pairs an input with its exact result, and SCOPED_TRACE names the row that
 * fails.
 */
#include "files/settings_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/unix_socket.h"
#include "base/errors.h"

namespace dazizud {
namespace {

using Lines = std::vector<std::string>;

// Builds a byte string from numbers, so UTF-16 input with zero bytes and marks can be written
// without escapes.
std::string Bytes(std::initializer_list<unsigned char> values) { return std::string(values.begin(), values.end()); }

TEST(SettingsFileTest, DecodesByTheByteOrderMarkAndCutsLines) {
  // In the UTF-16 rows the mark sets the byte order: FF FE reads 5F 01 as unit 0x015F, FE FF reads
  // 01 5F as the same unit, and the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  // Without a mark, the zero byte after "u" ends the text when lines are cut.
  const struct {
    const char* name;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"empty file", "", {}},
      {"only the UTF-8 mark", "\xEF\xBB\xBF", {}},
      {"UTF-8 with mark", "\xEF\xBB\xBFuser=\xC5\x9F" "en", {"user=şen"}},
      {"invalid UTF-8 empties everything", "\xEF\xBB\xBFuser=a\r\npass=\xC3z\r\nlis=1", {}},
      {"UTF-8 without mark reads as Windows-1254", "gondericimail=\xC5\x9F", {"gondericimail=ÅŸ"}},
      {"Windows-1254 Turkish letters", "vergino=\xDE\xFD\xF0", {"vergino=Şığ"}},
      {"UTF-16 LE, odd last byte dropped", Bytes({0xFF, 0xFE, 'u', 0, '=', 0, 0x5F, 0x01, 0x0D, 0, 0x0A, 0, 'x', 0, 'y'}),
       {"u=ş", "x"}},
      {"UTF-16 BE", Bytes({0xFE, 0xFF, 0, 'u', 0, '=', 0x01, 0x5F, 0}), {"u=ş"}},
      {"UTF-16 surrogate pair", Bytes({0xFF, 0xFE, 'k', 0, '=', 0, 0x3D, 0xD8, 0x00, 0xDE}), {"k=\U0001F600"}},
      {"UTF-16 without mark ends at the first zero byte", std::string("u\0s\0e\0r\0=\0a\0", 12), {"u"}},
      {"mixed line ends", "a=1\r\nb=2\rc=3\nd=4", {"a=1", "b=2", "c=3", "d=4"}},
      {"empty lines count, a final break adds none", "a\n\nb\r\n\r\n", {"a", "", "b", ""}},
      {"LF then CR are two breaks", "\n\r", {"", ""}},
      {"NUL ends the text", std::string("a=1\nb=2\0c=3\n", 12), {"a=1", "b=2"}},
  };
  // One folder serves every row; each Write replaces Velmora.ini before it is loaded.
  testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("Velmora.ini", c.bytes);
    EXPECT_EQ(LoadSettingsFile(dir.File("Velmora.ini")), c.lines);
  }
}

TEST(SettingsFileTest, FindsTheFirstLineWhoseUntrimmedNameMatchesIgnoringCase) {
  const Lines lines = {
      "[Ayarlar]",   "USER=ali",         "pass=p=q=",  " vergino=123", "lis =2",   "gondericimail= x",
      "[Diger]",     "user=veli",        "vknvarmi=",  "#faturano=5",  "LİS=1",    "ŞİFRE=gizli",
      "Lis=3",       "no equals sign",   "=nameless",
  };
  // "lis" finds "1" because "lis =2" has a blank in its name, while "LİS" folds to "lis" and comes
  // before "Lis=3". The empty key matches "=nameless", whose name is empty.
  const struct {
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"user", "ali"},            // capitals in the file, first line wins across sections
      {"USER", "ali"},
      {"pass", "p=q="},           // everything after the first "="
      {"vergino", std::nullopt},  // a blank before the name
      {"lis", "1"},               // "lis =2" has a blank before "="; İ folds to i
      {"gondericimail", " x"},
      {"vknvarmi", ""},
      {"faturano", std::nullopt},
      {"şifre", "gizli"},
      {"", "nameless"},
      {"missing", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(FindSettingValue(lines, c.key), c.value);
    // SettingValue must agree, giving the empty text where FindSettingValue gives nothing.
    EXPECT_EQ(SettingValue(lines, c.key), c.value.value_or(""));
  }
}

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
      // The message must carry the quoted path and the system's reason word for word.
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace dazizud
