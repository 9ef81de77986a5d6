#include "platform/desktop_opener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/unique_fd_posix.h"
#include "tests/support/temp_dir.h"

namespace dazizud {
namespace {

// A FIFO that the started program reports into. The program's open of it waits for the
// reader, so nothing is lost however early it writes.
class Report {
 public:
  explicit Report(std::string path) : path_(std::move(path)) { EXPECT_EQ(mkfifo(path_.c_str(), 0666), 0); }
  const std::string& Path() const { return path_; }

  // Everything one writer writes until it closes; waits at most 2 s for it.
  std::string Read() const {
    // Non-blocking, so the open does not wait for a writer; poll does, with a time-out.
    const UniqueFd fd(open(path_.c_str(), O_RDONLY | O_NONBLOCK));
    std::string text;
    pollfd wait{fd.get(), POLLIN, 0};
    while (poll(&wait, 1, 2000) > 0) {
      char buffer[256];
      const ssize_t got = read(fd.get(), buffer, sizeof buffer);
      if (got <= 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }

 private:
  std::string path_;
};

void WriteScript(const testing::TempDir& dir, const std::string& name, const std::string& body, mode_t mode) {
  dir.Write(name, "#!/bin/sh\n" + body);
  chmod(dir.File(name).c_str(), mode);
}

// Puts a stand-in xdg-open first on PATH for the test's duration.
class XdgOpenOnPath {
 public:
  explicit XdgOpenOnPath(const std::string& folder) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", (folder + ":" + old_).c_str(), 1);
  }
  ~XdgOpenOnPath() { setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

bool NoChildLeft() { return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }

TEST(ShellOpenerTest, RunnableFileIsStartedDirectlyWithoutArguments) {
  testing::TempDir dir;
  Report report(dir.File("report"));
  WriteScript(dir, "DuvIveZiz.exe", "echo \"tool $#\" > '" + report.Path() + "'\n", 0755);
  DesktopShellOpener().Open(dir.File("DuvIveZiz.exe"));
  EXPECT_EQ(report.Read(), "tool 0\n");
  EXPECT_TRUE(NoChildLeft());
}

TEST(ShellOpenerTest, EverythingElseGoesToXdgOpenUnquoted) {
  testing::TempDir dir;
  dir.MakeDir("bin");
  Report report(dir.File("report"));
  WriteScript(dir, "bin/xdg-open", "printf '%s|%s' \"$#\" \"$1\" > '" + report.Path() + "'\n", 0755);
  WriteScript(dir, "not-runnable.sh", "exit 0\n", 0644);
  dir.Write("it's a \"pdf\" $(x) `y`.pdf", "%PDF");
  XdgOpenOnPath path(dir.File("bin"));
  for (const std::string& name : {std::string("it's a \"pdf\" $(x) `y`.pdf"), std::string("not-runnable.sh"),
                                  std::string("missing.pdf"), std::string("bin")}) {
    SCOPED_TRACE(name);
    DesktopShellOpener().Open(dir.File(name));
    EXPECT_EQ(report.Read(), "1|" + dir.File(name));
    EXPECT_TRUE(NoChildLeft());
  }
}

// The started program must not keep our descriptors (the run lock's among them) once Open has
// returned: a run ending right after would otherwise leave its working folder locked.
TEST(ShellOpenerTest, TheProgramHoldsNoneOfOurDescriptorsOnceOpenReturns) {
  testing::TempDir dir;
  Report report(dir.File("report"));
  // Reports, then stays alive a while: our descriptors must be gone all the same.
  WriteScript(dir, "DuvIveZiz.exe", "echo started > '" + report.Path() + "'\nsleep 30\n", 0755);
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  UniqueFd reader(ends[0]);
  UniqueFd writer(ends[1]);
  DesktopShellOpener().Open(dir.File("DuvIveZiz.exe"));
  writer.reset();
  // With no copy of the write end left anywhere the read end is at its end at once.
  pollfd end{reader.get(), POLLIN, 0};
  EXPECT_EQ(poll(&end, 1, 0), 1);
  char byte;
  EXPECT_EQ(read(reader.get(), &byte, 1), 0);
  EXPECT_EQ(report.Read(), "started\n");
}

TEST(ShellOpenerTest, MissingOpenerIsIgnored) {
  testing::TempDir dir;
  const std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", dir.Path().c_str(), 1);
  DesktopShellOpener().Open(dir.File("x.pdf"));
  setenv("PATH", old.c_str(), 1);
  EXPECT_TRUE(NoChildLeft());
}

}  // namespace
}  // namespace dazizud
