// dazizud-send as a process against the stand-in over HTTPS with the private CA: one row per
// way a run can end, each checked by exit status, printed texts, the requests the
// integrator received, the files of the working folder and what was opened or started.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console_rows.h"
#include "service/answer_judging.h"
#include "tests/support/child_process.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/refusing_port.h"
#include "tests/support/wait_for_file.h"
#include "tests/support/standin_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"
#include "text/base64.h"

namespace dazizud::testing {
namespace {

namespace fs = std::filesystem;


// A script that records how it was started: writes its arguments to <markers>/<name> (by a
// rename, so the file appears complete).
std::string MarkerScript(const std::string& markers, const std::string& name) {
  // The hidden name starts with a dot and sits in the same markers folder, so the mv is a rename
  // there. A test waiting for the plain name never reads a half-written file. $* joins the
  // arguments with single spaces, and printf '%s' adds no newline, which the exact comparison of
  // arguments further down depends on.
  return "#!/bin/sh\nprintf '%s' \"$*\" > '" + markers + "/." + name + "' && mv '" + markers + "/." + name + "' '" +
         markers + "/" + name + "'\n";
}

// The marker a run's opening leaves: the desktop opener records the PDF, the tool itself.
std::string MarkerOf(Opened opened) {
  // kNothing yields the empty string, which the test reads as "no marker expected". The markers
  // folder must then stay empty.
  switch (opened) {
    case Opened::kThePdf: return "xdg-open";
    case Opened::kTheTool: return "DuvIveZiz";
    case Opened::kNothing: break;
  }
  return "";
}

void WriteExecutable(const TempDir& dir, const std::string& relative, const std::string& text) {
  dir.Write(relative, text);
  // Replaces the file's permissions with read, write and execute for the owner only, so the run
  // can execute the script.
  fs::permissions(dir.File(relative), fs::perms::owner_all);
}

// Every regular file below root, as paths relative to it.
std::set<std::string> FilesBelow(const std::string& root) {
  std::set<std::string> files;
  // Only regular files are collected, so empty folders such as Faturalar add nothing to the set.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

std::vector<std::string> Operations(const StandinProcess& standin) {
  std::vector<std::string> actions;
  for (const LoggedRequest& request : standin.Requests()) {
    for (const auto& [name, value] : request.headers) {
      if (name == "SOAPAction") actions.push_back(value.substr(1, value.size() - 2));
    }
  }
  return actions;
}


class ConsoleRun : public ::testing::TestWithParam<Row> {
 protected:
  void Prepare(const Row& row) {
    dir_.MakeDir("bin");
    dir_.MakeDir("markers");
    dir_.MakeDir("fakebin");
    dir_.MakeDir("work/GonderilecekDAzizudlar");
    dir_.MakeDir("work/Faturalar");
    // The copied program sits in bin, beside the dazizud.ini written below.
    fs::copy_file(DAZIZUD_SEND_EXE, dir_.File("bin/dazizud-send"));
    // An unreachable row keeps the endpoint's path but points at a port that refuses connections.
    const std::string endpoint =
        row.unreachable ? "https://127.0.0.1:" + std::to_string(refusing_.Port()) + "/DAzizudEDM/DAzizudEDM.svc"
                        : standin_.Endpoint();
    dir_.Write("bin/dazizud.ini", "WorkingFolder=" + dir_.File("work") + "\nServiceEndpoint=" + endpoint +
                                      "\nTrustedCertificates=" + TestCa::Get().CaFile() +
                                      "\nConnectTimeout=2\nStallTimeout=2\n");
    // The account file uses CR LF line ends.
    dir_.Write("work/Velmora.ini", std::string("user=") + kUser + "\r\npass=" + kPassword + "\r\nvergino=" +
                                       kSenderTaxNumber + "\r\ngondericimail=" + kSenderAlias + "\r\nlis=1\r\n");
    if (row.receiver_file) dir_.Write("work/alicibilgileri.ini", *row.receiver_file);
    for (const auto& [name, uuid] : row.outbox) {
      dir_.Write("work/GonderilecekDAzizudlar/" + name, SmallInvoice(uuid, kInvoiceNumber));
    }
    WriteExecutable(dir_, "work/DuvIveZiz.exe", MarkerScript(dir_.File("markers"), "DuvIveZiz"));
    // The desktop opener is looked up on PATH: this one records instead of opening.
    WriteExecutable(dir_, "fakebin/xdg-open", MarkerScript(dir_.File("markers"), "xdg-open"));
    for (const auto& [operation, fault] : row.faults) standin_.SetFault(operation, fault);
  }

  ChildResult Run() {
    // fakebin comes first on PATH, so a lookup of xdg-open finds the recording script. HOME points
    // into the temporary folder and the locale is fixed.
    return RunChild(dir_.File("bin/dazizud-send"), {},
                    {{"PATH", dir_.File("fakebin") + ":/usr/bin:/bin"}, {"HOME", dir_.Path()}, {"LC_ALL", "C.UTF-8"}});
  }

  TempDir dir_;
  StandinProcess standin_;
  RefusingPort refusing_;
};

TEST_P(ConsoleRun, EndsAsTheStatusTableSays) {
  const Row& row = GetParam();
  Prepare(row);
  // The snapshot of inputs is taken before the run, so FilesAfter can work out what must remain
  // and what must appear.
  const std::set<std::string> inputs = FilesBelow(dir_.File("work"));

  const ChildResult result = Run();

  EXPECT_EQ(result.exit_status, row.exit_status) << result.out << result.err;
  {
    SCOPED_TRACE(result.out + result.err);
    // The trace attaches the run's output to every failure raised inside this block.
    ExpectPrintedAsTheRowSays(row, SplitLines(result.out));
  }
  EXPECT_EQ(Operations(standin_), row.operations);
  // Inputs stay, except the sent document; the outputs are exactly the row's.
  EXPECT_EQ(FilesBelow(dir_.File("work")), FilesAfter(row, inputs));
  if (!row.journal.empty()) {
    std::vector<std::string> events;
    for (const std::string& line : SplitLines(dir_.Read("work/dazizud-journal.txt"))) {
      if (line.empty()) continue;
      // The event is the field between the first and second tab. For
      // "T\tsubmission-started\tUUID=...\t" it is submission-started; with no second tab it runs
      // to the end of the line.
      const std::size_t tab = line.find('\t');
      events.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
      // Every journal line must carry the first UUID as a tab-bounded field and never the
      // password.
      EXPECT_NE(line.find("\tUUID=" + std::string(kFirstUuid) + "\t"), std::string::npos) << line;
      EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    }
    EXPECT_EQ(events, row.journal);
  }

  if (row.outputs.contains(kPdf)) {
    const std::string pdf = dir_.Read("work/" + kPdf);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const std::string text = dir_.Read("work/pdfdosyasi.txt");
    // Asserting at least two bytes keeps the substr of the last two characters from starting
    // before the text.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // The stored text must decode back to exactly the PDF's bytes.
    EXPECT_EQ(DecodeBase64Lenient(text), pdf);
  }
  if (row.outputs.contains("mukellef1.xml")) {
    EXPECT_EQ(dir_.Read("work/mukellef1.xml").rfind("<s:Envelope", 0), 0u);
  }
  const std::string opened = MarkerOf(row.opened);
  if (!opened.empty()) {
    // The program the run starts may write its marker only after the run has returned, so the test
    // waits up to 5000 for it.
    ASSERT_TRUE(WaitForFile(dir_.File("markers"), opened, 5000));
    const std::string arguments = dir_.Read("markers/" + opened);
    // The opener must receive the PDF's full path; the tool must be started with no arguments.
    EXPECT_EQ(arguments, opened == "xdg-open" ? dir_.File("work/" + kPdf) : "");
  }
  std::set<std::string> markers = FilesBelow(dir_.File("markers"));
  // At most one marker may exist, and none when the row opens nothing.
  EXPECT_LE(markers.size(), opened.empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, ConsoleRun, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row_info) {
                           return std::string(row_info.param.name);
                         });

TEST(ConsoleHelp, SaysWhatTheExitStatusesMean) {
  const ChildResult result = RunChild(DAZIZUD_SEND_EXE, {"--help"}, {});
  EXPECT_EQ(result.exit_status, 0);
  // The help text must contain each exit status digit and the sent status text.
  for (const char* text : {"0", "1", "2", "3", kSent}) {
    SCOPED_TRACE(text);
    EXPECT_NE(result.out.find(text), std::string::npos);
  }
}

// "<major>.<minor>.<patch>", each a run of digits.
bool IsDottedVersion(const std::string& text) {
  // For "1.22.3" the dots raise parts to 3 and the text ends on a digit, so it passes. "1..2",
  // ".1" and "1.2." all fail.
  int parts = 1;
  bool digit_before = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digit_before = true;
    } else if (c == '.' && digit_before) {
      ++parts;
      digit_before = false;
    } else {
      return false;
    }
  }
  return parts == 3 && digit_before;
}

TEST(ConsoleVersion, PrintsTheProgramNameAndItsVersionOnOneLine) {
  const ChildResult result = RunChild(DAZIZUD_SEND_EXE, {"--version"}, {});
  EXPECT_EQ(result.exit_status, 0);
  const std::string prefix = "dazizud-send ";
  ASSERT_TRUE(result.out.starts_with(prefix) && result.out.ends_with("\n")) << result.out;
  // The version is what lies between the prefix and the final newline.
  EXPECT_TRUE(IsDottedVersion(result.out.substr(prefix.size(), result.out.size() - prefix.size() - 1))) << result.out;
}

TEST(ConsoleDeployment, AnUnreadableDeploymentFileEndsWithoutARun) {
  TempDir dir;
  dir.MakeDir("bin");
  fs::copy_file(DAZIZUD_SEND_EXE, dir.File("bin/dazizud-send"));
  // A StallTimeout that is not a number must end the program with status 3 and an error naming the
  // key.
  dir.Write("bin/dazizud.ini", "StallTimeout=soon\n");
  const ChildResult result = RunChild(dir.File("bin/dazizud-send"), {}, {{"HOME", dir.Path()}});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_NE(result.err.find("StallTimeout"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace dazizud::testing
