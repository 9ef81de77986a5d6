// The real status window program (offscreen, a process of its own) told to stop by the system
// (SIGTERM, SIGINT, SIGHUP) while its send run talks to the stand-in: the run ends cleanly,
// as in the console, and the program exits with status 0, as the desktop asked it to end.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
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
  ChildProcess Start() const {
    std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen", "LC_ALL=C.UTF-8", "HOME=" + dir_.Path(),
                                         "PATH=" + dir_.File("fakebin") + ":/usr/bin:/bin",
                                         "XDG_RUNTIME_DIR=" + dir_.File("runtime")};
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    }
    return ChildProcess(ChildSpec{.program = dir_.File("bin/dazizud"),
                                  .environment = environment,
                                  .output = ChildStream::kFile,
                                  .output_file = dir_.File("output.txt"),
                                  .error = ChildStream::kLikeOutput});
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
  TempDir dir_;
};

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
    ChildProcess window = install.Start();
    // The run starts three seconds after the window appears.
    const bool reached = c.finished ? WaitForFile(install.Folder(), "opened.txt", 60000)
                                    : WaitForFile(standin.StoreFolder(), "submissions.tsv", 60000);
    EXPECT_TRUE(reached);
    window.Signal(c.signal_number);
    ASSERT_TRUE(window.WaitForEnd(std::chrono::seconds(60))) << "still running after the stop request\n"
                                                             << install.Output();
    const ChildEnd end = window.Reap();
    ASSERT_EQ(end.signal, 0) << "ended by signal " << end.signal << "\n" << install.Output();
    EXPECT_EQ(end.exit_status, 0) << install.Output();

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
