/*
 * Tests the output writers in a temporary folder. Each write must replace its target whole, leave
 * no temporary beside it and give a replaced file the mode of a new one. Create and write failures
 * must report the path and the system's reason and keep the old target, and DeleteSentDocument
 * must stay silent on failure. kWriters runs the mode and create-error tests once for each writer,
 * and a forked child with a file-size limit makes a real write fail.
 */
#include "files/output_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "base/errors.h"

namespace dazizud {
namespace {

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Sorting makes the comparisons below independent of the order in which the folder lists its
  // entries.
  std::sort(names.begin(), names.end());
  return names;
}

using Writer = std::function<void(const std::string& path)>;

struct NamedWriter {
  const char* name;
  Writer write;
};

const NamedWriter kWriters[] = {
    {"SaveWholeFile", [](const std::string& path) { SaveWholeFile(path, "%PDF-1.4\n"); }},
    {"WritePdfTextFile", [](const std::string& path) { WritePdfTextFile(path, "JVBERi0="); }},
};

TEST(OutputFilesTest, WritesReplaceTheTargetWhole) {
  // In the last case four UTF-8 characters become four bytes followed by CR LF; the one character
  // the code page lacks becomes "?".
  struct Case {
    const char* name;
    std::function<void(const std::string&)> write;
    std::string expected;
  } cases[] = {
      {"bytes", [](const std::string& p) { SaveWholeFile(p, std::string("a\0b\r\n", 5)); }, std::string("a\0b\r\n", 5)},
      {"no bytes", [](const std::string& p) { SaveWholeFile(p, ""); }, ""},
      {"PDF text empty", [](const std::string& p) { WritePdfTextFile(p, ""); }, "\r\n"},
      {"PDF text shorter than before", [](const std::string& p) { WritePdfTextFile(p, "QUJD"); }, "QUJD\r\n"},
      {"PDF text in Windows-1254",
       [](const std::string& p) { WritePdfTextFile(p, "\xC5\x9F\xC4\xB1\xE2\x82\xAC\xE2\x9C\x93"); }, "\xFE\xFD\x80?\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    // The 1000 bytes of old content are longer than any expected result, so a write that did not
    // truncate would leave a tail of x's; the name check then shows that no temporary stayed.
    dir.Write("target", std::string(1000, 'x'));
    c.write(dir.File("target"));
    EXPECT_EQ(dir.Read("target"), c.expected);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"target"});
  }
}

TEST(OutputFilesTest, ReplacedFilesGetTheModeOfAnyNewFile) {
  testing::TempDir dir;
  // With mask 022 a newly created file gets 0644, so an old 0600 target coming back as 0644 shows
  // that a new file took its place; the old mask is restored at the end.
  const mode_t old_mask = umask(022);
  for (const NamedWriter& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    dir.Write("old", "x");
    chmod(dir.File("old").c_str(), 0600);
    writer.write(dir.File("old"));
    struct stat info {};
    ASSERT_EQ(stat(dir.File("old").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
  }
  umask(old_mask);
}

TEST(OutputFilesTest, CreateFailuresNameThePathAndLeaveNothing) {
  for (const NamedWriter& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    testing::TempDir dir;
    dir.MakeDir("folder.pdf");
    dir.Write("file", "x");
    struct Target {
      std::string path;
      const char* reason;
    } targets[] = {
        {dir.File("missing/out.pdf"), "No such file or directory"},
        {dir.File("folder.pdf"), "Is a directory"},
        {dir.File("file/out.pdf"), "Not a directory"},
    };
    for (const Target& target : targets) {
      SCOPED_TRACE(target.path);
      try {
        writer.write(target.path);
        ADD_FAILURE() << "written";
      } catch (const FileCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + target.path + "\". " + target.reason);
      }
    }
    // After all three failures the folder holds only what the test made: no temporary, no created
    // folder and nothing inside folder.pdf.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"file", "folder.pdf"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("folder.pdf")));
    EXPECT_FALSE(dir.Exists("missing"));
  }
}

// Runs write in a child process whose files may not grow beyond 100 bytes, so a real write
// fails; returns what the child reported: 1 for InOutError, 2 for anything else.
int WriteUnderSizeLimit(const std::function<void()>& write) {
  const pid_t child = fork();
  if (child == 0) {
    // SIGXFSZ would kill the child; with the signal ignored, the oversized write fails with EFBIG
    // and goes through the writer's error path.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      write();
    } catch (const InOutError& e) {
      // An InOutError with a different error number exits with 3, so only a failure caused by the
      // size limit returns 1.
      _exit(e.code() == EFBIG ? 1 : 3);
    } catch (...) {
    }
    _exit(2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal rather than by _exit gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OutputFilesTest, WriteFailureKeepsTheOldTargetAndRemovesTheTemporary) {
  testing::TempDir dir;
  // 5000 bytes is far past the child's 100-byte limit, so each writer fails partway through.
  const std::string big(5000, 'n');
  struct Case {
    const char* name;
    std::function<void()> write;
  } cases[] = {
      {"SaveWholeFile", [&] { SaveWholeFile(dir.File("target"), big); }},
      {"WritePdfTextFile", [&] { WritePdfTextFile(dir.File("target"), big); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("target", "old content");
    EXPECT_EQ(WriteUnderSizeLimit(c.write), 1);
    EXPECT_EQ(dir.Read("target"), "old content");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"target"});
  }
}

TEST(OutputFilesTest, DeleteSentDocumentRemovesTheFileAndIgnoresFailures) {
  testing::TempDir dir;
  dir.Write("sent.xml", "<r/>");
  dir.MakeDir("folder.xml");
  DeleteSentDocument(dir.File("sent.xml"));
  EXPECT_FALSE(dir.Exists("sent.xml"));
  // Deleting the already removed file and deleting a folder both fail underneath, and neither call
  // may throw.
  EXPECT_NO_THROW(DeleteSentDocument(dir.File("sent.xml")));
  EXPECT_NO_THROW(DeleteSentDocument(dir.File("folder.xml")));
  EXPECT_TRUE(dir.Exists("folder.xml"));
}

}  // namespace
}  // namespace dazizud
