// The real status window program (offscreen, a process of its own) told to stop by the system
// (SIGTERM, SIGINT, SIGHUP) while its send run talks to the stand-in: the run ends cleanly,
// as in the console, and the program exits with status 0, as the desktop asked it to end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/invoice_fixture.h"
#include "tests/support/standin_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"
#include "tests/support/wait_for_file.h"

namespace dazizud::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUuid = "0B7D2C4E-6F81-4A93-B5C7-D9E1F3A5B7C9";
constexpr const char* kNumber = "WST2024000000001";
constexpr const char* kDocument = "GonderilecekDAzizudlar/fatura.xml";

// The window program installed in a temporary folder as a package installs it: the program
// beside its dazizud.ini, the send engine module in its folder, a working folder with the
// demo account, and a desktop opener on PATH that only records what it was asked to open.
class WindowInstallation {
 public:
  explicit WindowInstallation(const StandinProcess& standin) {
    for (const char* folder : {"bin", "fakebin", "runtime", "work", "work/GonderilecekDAzizudlar", "work/Faturalar"}) {
      dir_.MakeDir(folder);
    }
    chmod(dir_.File("runtime").c_str(), 0700);
    // A hard link, not a symbolic one: the program finds its files beside its own path.
    std::error_code linked;
    fs::create_hard_link(DAZIZUD_WINDOW_EXE, dir_.File("bin/dazizud"), linked);
    if (linked) fs::copy_file(DAZIZUD_WINDOW_EXE, dir_.File("bin/dazizud"));
    fs::create_directories(dir_.File(DAZIZUD_SEND_ENGINE_DIR));
    fs::create_symlink(DAZIZUD_SEND_ENGINE, dir_.File(DAZIZUD_SEND_ENGINE_DIR "/dazizud-send-engine.so"));
    dir_.Write("bin/dazizud.ini", "WorkingFolder=" + dir_.File("work") + "\nServiceEndpoint=" + standin.Endpoint() +
                                      "\nTrustedCertificates=" + TestCa::Get().CaFile() +
                                      "\nConnectTimeout=2\nStallTimeout=120\n");
    dir_.Write("work/Velmora.ini", std::string("user=") + kUser + "\r\npass=" + kPassword + "\r\nvergino=" +
                                       kSenderTaxNumber + "\r\ngondericimail=" + kSenderAlias + "\r\n");
    dir_.Write("work/alicibilgileri.ini", std::string("vkntckn=") + kReceiverTaxNumber + "\r\nfaturano=" + kNumber +
                                              "\r\nvknvarmi=var\r\n");
    dir_.Write(std::string("work/") + kDocument, SmallInvoice(kUuid, kNumber));
    dir_.Write("fakebin/xdg-open", "#!/bin/sh\necho \"$*\" >> '" + dir_.File("opened.txt") + "'\n");
    fs::permissions(dir_.File("fakebin/xdg-open"), fs::perms::owner_all);
  }

  // Starts the program; its output goes to output.txt.
  pid_t Start() const {
    std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen", "LC_ALL=C.UTF-8", "HOME=" + dir_.Path(),
                                         "PATH=" + dir_.File("fakebin") + ":/usr/bin:/bin",
                                         "XDG_RUNTIME_DIR=" + dir_.File("runtime")};
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    }
    std::vector<std::string> args{dir_.File("bin/dazizud")};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, dir_.File("output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, Pointers(args).data(),
                                   Pointers(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start the window: " + std::string(std::strerror(failed)));
    return pid;
  }

  std::string Folder() const { return dir_.Path(); }
  std::string Work(const std::string& relative) const { return dir_.File("work/" + relative); }
  bool Exists(const std::string& relative) const { return dir_.Exists("work/" + relative); }
  std::string Output() const { return dir_.Exists("output.txt") ? dir_.Read("output.txt") : ""; }

  // The events of the journal, in order.
  std::vector<std::string> JournalEvents() const {
    std::vector<std::string> events;
    if (!Exists("dazizud-journal.txt")) return events;
    for (const std::string& line : SplitLines(dir_.Read("work/dazizud-journal.txt"))) {
      const std::size_t tab = line.find('\t');
      if (tab != std::string::npos) events.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
    }
    return events;
  }

  // Hidden temporaries left in the working folder.
  int Temporaries() const {
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Work(""))) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".") && name.ends_with(".tmp")) ++count;
    }
    return count;
  }

 private:
  static std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
  }

  TempDir dir_;
};

// The wait status of pid once it has ended, reaped; nothing when it is still running after
// limit_ms (it is then killed and reaped).
std::optional<int> WaitForEnd(pid_t pid, int limit_ms) {
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (ended < 0) throw std::runtime_error("pidfd_open failed");
  pollfd fd{ended, POLLIN, 0};
  int ready = 0;
  while ((ready = poll(&fd, 1, limit_ms)) < 0 && errno == EINTR) {
  }
  close(ended);
  if (ready == 0) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (ready == 0) return std::nullopt;
  return status;
}

struct Case {
  const char* name;
  int signal_number;
  bool stall_submission;  // the stand-in holds the submission without answering
  bool finished;          // the signal comes once the invoice was finished
  std::vector<std::string> journal;
};

TEST(WindowStopTest, AStopRequestEndsTheRunCleanlyAndTheProgramWithStatusZero) {
  const std::vector<std::string> open = {"submission-started", "answer-lost", "outcome-unknown"};
  const Case cases[] = {
      {"SIGTERM during the submission", SIGTERM, true, false, open},
      {"SIGINT during the submission", SIGINT, true, false, open},
      {"SIGHUP during the submission", SIGHUP, true, false, open},
      {"SIGTERM after the invoice was finished", SIGTERM, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandinProcess standin;
    if (c.stall_submission) standin.SetFault("SendInvoiceRequest", "stall");
    const WindowInstallation install(standin);
    const pid_t pid = install.Start();
    // The run starts three seconds after the window appears.
    const bool reached = c.finished ? WaitForFile(install.Folder(), "opened.txt", 60000)
                                    : WaitForFile(standin.StoreFolder(), "submissions.tsv", 60000);
    EXPECT_TRUE(reached);
    kill(pid, c.signal_number);
    const std::optional<int> status = WaitForEnd(pid, 60000);
    ASSERT_TRUE(status.has_value()) << "still running after the stop request\n" << install.Output();
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << install.Output();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << install.Output();

    EXPECT_EQ(standin.Submissions().size(), 1u);
    EXPECT_EQ(install.Temporaries(), 0);
    EXPECT_EQ(install.Exists(kDocument), !c.finished);
    EXPECT_EQ(install.Exists(std::string("Faturalar/") + kNumber + ".pdf"), c.finished);
    if (!c.finished) {
      EXPECT_EQ(install.JournalEvents(), c.journal);
    }
  }
}

}  // namespace
}  // namespace dazizud::testing
