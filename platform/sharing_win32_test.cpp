// What Windows adds to reading and replacing files: sharing modes. A file another program
// holds open cannot be replaced or deleted unless it shares that, and a reader that lets
// others only read fails on a file someone is writing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "platform/atomic_file.h"
#include "platform/durable_append.h"
#include "platform/folder_listing.h"
#include "platform/read_only_file.h"
#include "platform/run_lock.h"
#include "platform/system_message.h"
#include "platform/unique_handle_win32.h"
#include "platform/wide_text_win32.h"
#include "tests/support/temp_dir.h"

namespace dazizud {
namespace {

// A handle on path held as another program would hold it.
class HeldOpen {
 public:
  HeldOpen(const std::string& path, DWORD access, DWORD sharing)
      : handle_(CreateFileW(WidePath(path).c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr)) {
    EXPECT_TRUE(handle_.valid()) << "cannot hold " << path;
  }

 private:
  UniqueHandle handle_;
};

TEST(SharingTest, AFileHeldOpenWithoutSharingDeletionCannotBeReplacedOrRemoved) {
  testing::TempDir dir;
  dir.Write("invoice.pdf", "old");
  {
    // A PDF viewer showing the earlier PDF: it lets others read, not delete.
    HeldOpen viewer(dir.File("invoice.pdf"), GENERIC_READ, FILE_SHARE_READ);
    try {
      ReplaceFileAtomically(dir.File("invoice.pdf"), "new");
      ADD_FAILURE() << "replaced a file held open";
    } catch (const FileCreateError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("Cannot create file \"" + dir.File("invoice.pdf") + "\". ", 0), 0u)
          << error.what();
    }
    EXPECT_FALSE(RemoveFile(dir.File("invoice.pdf")));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  EXPECT_EQ(dir.Read("invoice.pdf"), "old");
  EXPECT_EQ(ListFolderNames(dir.Path()), std::vector<std::string>{"invoice.pdf"}) << "the temporary stayed behind";
  // Once the viewer lets go, both work.
  ReplaceFileAtomically(dir.File("invoice.pdf"), "new");
  EXPECT_EQ(dir.Read("invoice.pdf"), "new");
  EXPECT_TRUE(RemoveFile(dir.File("invoice.pdf")));
  EXPECT_FALSE(dir.Exists("invoice.pdf"));
}

TEST(SharingTest, ReadingFailsWhileAnotherProgramWritesTheFile) {
  testing::TempDir dir;
  dir.Write("Velmora.ini", "user=a\r\n");
  {
    HeldOpen writer(dir.File("Velmora.ini"), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    try {
      ReadOnlyFile file(dir.File("Velmora.ini"));
      ADD_FAILURE() << "opened a file another program writes";
    } catch (const FileOpenError& error) {
      EXPECT_EQ(error.code(), ERROR_SHARING_VIOLATION);
      EXPECT_EQ(error.what(), CannotOpenFileMessage(dir.File("Velmora.ini"), ERROR_SHARING_VIOLATION));
    }
  }
  // Another reader that lets us read does not stand in the way.
  HeldOpen other_reader(dir.File("Velmora.ini"), GENERIC_READ, FILE_SHARE_READ);
  ReadOnlyFile file(dir.File("Velmora.ini"));
  EXPECT_EQ(file.ReadRest(), "user=a\r\n");
}

TEST(SharingTest, OpenErrorsCarryTheSystemsCodeAndWords) {
  testing::TempDir dir;
  dir.MakeDir("folder.ini");
  const struct {
    std::string path;
    DWORD code;
  } cases[] = {
      {dir.File("missing.ini"), ERROR_FILE_NOT_FOUND},
      {dir.File("no folder/missing.ini"), ERROR_PATH_NOT_FOUND},
      {dir.File("folder.ini"), ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      ReadOnlyFile file(c.path);
      ADD_FAILURE() << "opened";
    } catch (const FileOpenError& error) {
      EXPECT_EQ(error.code(), static_cast<int>(c.code));
      EXPECT_EQ(error.what(), CannotOpenFileMessage(c.path, static_cast<int>(c.code)));
    }
  }
  // The system's words, trimmed of the full stop and line break FormatMessageW ends them with.
  const std::string words = SystemMessage(ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(words.empty());
  EXPECT_NE(words.back(), '.');
  EXPECT_NE(words.back(), '\n');
}

TEST(SharingTest, BothSeparatorsAndTurkishNamesReachTheSystem) {
  testing::TempDir dir;
  dir.MakeDir("Faturalar");
  const std::string name = "Faturalar\\\xC4\x9E\xC3\x9C\xC5\x9E\xC4\xB0\xC3\x96\xC3\x87.pdf";  // ĞÜŞİÖÇ
  ReplaceFileAtomically(dir.Path() + "\\" + name, "%PDF");
  ReadOnlyFile file(dir.File("Faturalar/\xC4\x9E\xC3\x9C\xC5\x9E\xC4\xB0\xC3\x96\xC3\x87.pdf"));
  EXPECT_EQ(file.Size(), 4u);
  EXPECT_EQ(ListFolderNames(dir.File("Faturalar")),
            std::vector<std::string>{"\xC4\x9E\xC3\x9C\xC5\x9E\xC4\xB0\xC3\x96\xC3\x87.pdf"});
}

TEST(SharingTest, AReplacementThatFailsLeavesNoTemporary) {
  testing::TempDir dir;
  dir.MakeDir("target.pdf");  // a folder cannot be replaced by a file
  EXPECT_THROW(ReplaceFileAtomically(dir.File("target.pdf"), "x"), FileCreateError);
  EXPECT_THROW(ReplaceFileAtomically(dir.File("missing/target.pdf"), "x"), FileCreateError);
  {
    AtomicFile abandoned(dir.File("kept.txt"));
    abandoned.Write("half");
  }
  EXPECT_EQ(ListFolderNames(dir.Path()), std::vector<std::string>{"target.pdf"});
}

TEST(SharingTest, OneRunLockPerFileAndTheJournalAppends) {
  testing::TempDir dir;
  auto first = RunLock::TryTake(dir.File("dazizud.lock"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(RunLock::TryTake(dir.File("dazizud.lock")), nullptr);
  first.reset();
  EXPECT_NE(RunLock::TryTake(dir.File("dazizud.lock")), nullptr);
  EXPECT_THROW(RunLock::TryTake(dir.File("missing/dazizud.lock")), FileCreateError);

  dir.Write("journal.txt", "torn");
  AppendLineDurably(dir.File("journal.txt"), "a\tb", dir.File("journal.old.txt"), 1024);
  EXPECT_EQ(dir.Read("journal.txt"), "torn\na\tb\n");
  AppendLineDurably(dir.File("journal.txt"), "c", dir.File("journal.old.txt"), 4);
  EXPECT_EQ(dir.Read("journal.old.txt"), "torn\na\tb\n");
  EXPECT_EQ(dir.Read("journal.txt"), "c\n");
}

}  // namespace
}  // namespace dazizud
