// dazizud-send.exe as a process under wine against the Linux stand-in over HTTPS, trusting the
// private CA through TrustedCertificates: the ways a run ends, every operation against every
// way the integrator fails, and the exactly-once essentials (a lost acceptance, the run lock),
// each checked by exit status, printed texts, what the integrator received and the working
// folder afterwards, which the Windows program sees as Z:\tmp\...
//
// A Linux program: it starts the stand-in, relays and wine itself. It runs in the Windows
// stage (scripts/windows-test.sh), which provides the wine prefix and names the executables.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/temporary_names.h"
#include "run/send_run.h"
#include "service/answer_judging.h"
#include "console_rows.h"
#include "exactly_once_rows.h"
#include "exactly_once_steps.h"
#include "large_run_checks.h"
#include "tests/support/fault_rows.h"
#include "tests/support/gate_relay.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/refusing_port.h"
#include "tests/support/standin_process.h"
#include "tests/support/text_lines.h"
#include "tests/support/wait_for_file.h"
#include "tests/support/wine_send.h"
#include "text/base64.h"

namespace dazizud::testing {
namespace {

namespace fs = std::filesystem;

// The program that records what a run opened or started: as the PDF viewer it records under
// this name, as the tool under "DuvIveZiz".
constexpr const char* kViewer = "dazizud-test-opener";
constexpr const char* kTool = "DuvIveZiz";

std::string MarkerOf(Opened opened) {
  switch (opened) {
    case Opened::kThePdf: return kViewer;
    case Opened::kTheTool: return kTool;
    case Opened::kNothing: break;
  }
  return "";
}

// The test prefix opens a .pdf with the recording program (once per test process): machine-wide,
// because wine takes file types from there, and wine's own entry would hand the PDF to the
// Linux desktop.
void RegisterPdfViewer() {
  static const bool registered = [] {
    const std::string viewer = WindowsPathOf(WineStageVariable("DAZIZUD_TEST_OPENER_EXE"));
    const std::string commands =
        "wine reg add 'HKLM\\Software\\Classes\\.pdf' /ve /d DAzizudTestPdf /f >/dev/null 2>&1 && "
        "wine reg add 'HKLM\\Software\\Classes\\DAzizudTestPdf\\shell\\open\\command' /ve /d '\"" +
        viewer + "\" \"%1\"' /f >/dev/null 2>&1";
    return std::system(commands.c_str()) == 0;
  }();
  ASSERT_TRUE(registered) << "cannot register the PDF viewer in the wine prefix";
}

// Every regular file below root, as paths relative to it.
std::set<std::string> FilesBelow(const std::string& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

int Temporaries(const WineSendInstallation& install) {
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(install.Work(""))) {
    if (IsTemporaryName(entry.path().filename().string())) ++count;
  }
  return count;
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

// The events of the send journal, in order; each line checked for what it must never hold.
std::vector<std::string> JournalEvents(const WineSendInstallation& install) {
  std::vector<std::string> events;
  if (!install.Exists("dazizud-journal.txt")) return events;
  for (const std::string& line : SplitLines(install.Read("dazizud-journal.txt"))) {
    if (line.empty()) continue;
    EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    EXPECT_EQ(line.find("<Invoice"), std::string::npos) << line;
    const std::size_t tab = line.find('\t');
    events.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
  }
  return events;
}

// The lines a Windows program printed, without the carriage returns of its line ends.
std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines = SplitLines(output);
  for (std::string& line : lines) {
    if (line.ends_with('\r')) line.pop_back();
  }
  return lines;
}

bool HasLine(const std::string& output, const std::string& line) {
  const std::vector<std::string> lines = Lines(output);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// ---------------------------------------------------------------------------------------
// The ways a run ends.


class WineConsoleRun : public ::testing::TestWithParam<Row> {};

TEST_P(WineConsoleRun, EndsAsTheStatusTableSays) {
  const Row& row = GetParam();
  RegisterPdfViewer();
  StandinProcess standin;
  RefusingPort refusing;
  const std::string endpoint =
      row.unreachable ? "https://127.0.0.1:" + std::to_string(refusing.Port()) + "/DAzizudEDM/DAzizudEDM.svc"
                      : standin.Endpoint();
  WineSendInstallation install(SendDeployment::For(endpoint));
  install.Folder().MakeDir("markers");
  install.WriteAccount(kUser, kPassword);
  if (row.receiver_file) install.Write("alicibilgileri.ini", *row.receiver_file);
  for (const auto& [name, uuid] : row.outbox) {
    install.Write("GonderilecekDAzizudlar/" + name, SmallInvoice(uuid, kInvoiceNumber));
  }
  fs::copy_file(WineStageVariable("DAZIZUD_TEST_OPENER_EXE"), install.Work("DuvIveZiz.exe"));
  for (const auto& [operation, fault] : row.faults) standin.SetFault(operation, fault);
  const std::set<std::string> inputs = FilesBelow(install.Work(""));

  const WineResult result = install.Run({{"DAZIZUD_MARKERS", WindowsPathOf(install.Folder().File("markers"))}});

  ASSERT_FALSE(result.hung) << result.out << result.err;
  EXPECT_EQ(result.exit_status, row.exit_status) << result.out << result.err;
  {
    SCOPED_TRACE(result.out + result.err);
    ExpectPrintedAsTheRowSays(row, Lines(result.out));
  }
  EXPECT_EQ(Operations(standin), row.operations);
  // Inputs stay, except the sent document; the outputs are exactly the row's, and no
  // temporary is left.
  EXPECT_EQ(FilesBelow(install.Work("")), FilesAfter(row, inputs));
  EXPECT_EQ(JournalEvents(install), row.journal);

  if (row.outputs.contains(kPdf)) {
    const std::string pdf = install.Read(kPdf);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const std::string text = install.Read("pdfdosyasi.txt");
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(DecodeBase64Lenient(text), pdf);
  }
  if (row.outputs.contains("mukellef1.xml")) {
    EXPECT_EQ(install.Read("mukellef1.xml").rfind("<s:Envelope", 0), 0u);
  }
  // What the run handed to the system: the PDF to its viewer, or the tool started.
  const std::string markers = install.Folder().File("markers");
  const std::string opened = MarkerOf(row.opened);
  if (!opened.empty()) {
    ASSERT_TRUE(WaitForFile(markers, opened, 30000)) << "nothing was opened";
    std::string argument = install.Folder().Read("markers/" + opened);
    std::replace(argument.begin(), argument.end(), '/', '\\');
    EXPECT_EQ(argument, opened == kViewer ? WindowsPathOf(install.Work(kPdf)) : "");
  }
  EXPECT_LE(FilesBelow(markers).size(), opened.empty() ? 0u : 1u);
}

// The letter case of the lookup switch is the same code on both systems: Linux checks it.
INSTANTIATE_TEST_SUITE_P(Rows, WineConsoleRun, ::testing::ValuesIn(RowsWithout({"LookupSwitchIsCaseSensitive"})),
                         [](const ::testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------
// Every operation against every way the integrator fails (the kinds of docs/fault-matrix.md).

const std::string kFaultPdf = std::string("Faturalar/") + kFaultInvoiceNumber + ".pdf";

class WineFaultMatrix : public ::testing::TestWithParam<Fault> {};

TEST_P(WineFaultMatrix, EveryOperationEndsCleanlyAndKeepsTheDocumentUnlessItsPdfIsStored) {
  const Fault& fault = GetParam();
  const bool refused = std::string(fault.rule).empty();
  // The refused connection needs to see the operations, so it runs over plain HTTP.
  StandinOptions options;
  options.tls = !refused;
  StandinProcess standin(options);
  for (std::size_t i = 0; i < kFaultOperations.size(); ++i) {
    const std::string& operation = kFaultOperations[i];
    SCOPED_TRACE(operation + " with " + fault.name);
    RefusingPort closed;
    std::unique_ptr<GateRelay> gate;
    std::string endpoint = standin.Endpoint();
    if (refused) {
      int port = closed.Port();
      if (i > 0) {
        gate = std::make_unique<GateRelay>(standin.Port(), kFaultOperations[i - 1]);
        port = gate->Port();
      }
      endpoint = "http://127.0.0.1:" + std::to_string(port) + "/DAzizudEDM/DAzizudEDM.svc";
    } else {
      standin.ClearFaults();
      standin.SetFault(operation, fault.rule);
    }
    SendDeployment deployment = SendDeployment::For(endpoint);
    deployment.connect_timeout = 1;
    deployment.stall_timeout = 1;
    deployment.max_response_bytes = 1 << 20;
    WineSendInstallation install(deployment);
    install.WriteAccount(kUser, kPassword);
    install.WriteReceiver(kFaultInvoiceNumber, "var");
    const std::string uuid = FaultUuid(static_cast<int>(i) + 1);
    install.Write("GonderilecekDAzizudlar/fatura.xml", SmallInvoice(uuid, kFaultInvoiceNumber));

    const WineResult result = install.Run();

    ASSERT_FALSE(result.hung) << result.out << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_FALSE(lines.empty()) << result.err;
    // Every fault ends the run short, except where the integrator took the submission and
    // only its answer failed: the run then finds the invoice with the PDF retrieval.
    const bool accepted = standin.AcceptedInvoices().contains(uuid);
    if (operation == "SendInvoiceRequest" && accepted) {
      EXPECT_EQ(result.exit_status, 0) << result.out;
      EXPECT_EQ(lines[0], kSentStatus) << result.out;
      EXPECT_TRUE(HasLine(result.out, kFoundAfterLostAnswerNote)) << result.out;
      EXPECT_TRUE(install.Outbox().empty()) << result.out;
      EXPECT_TRUE(install.Exists(kFaultPdf));
    } else if (operation == "SendInvoiceRequest" && fault.rule == std::string("fault=10005")) {
      EXPECT_EQ(result.exit_status, 1) << result.out;
      EXPECT_EQ(lines[0], kRejectedStatus) << result.out;
    } else {
      EXPECT_EQ(result.exit_status, 3) << result.out;
      EXPECT_EQ(lines[0], kRunFailedStatus) << result.out;
      // The failure's own message is shown below the status.
      EXPECT_TRUE(std::any_of(lines.begin() + 1, lines.end(), [](const std::string& line) { return !line.empty(); }))
          << result.out;
    }
    if (result.exit_status != 0) {
      EXPECT_EQ(install.Outbox(), std::vector<std::string>{"fatura.xml"}) << result.out;
      EXPECT_FALSE(install.Exists(kFaultPdf));
    }
    // Never a second submission of one invoice, whatever failed; never a temporary left.
    EXPECT_LE(standin.SubmissionsOf(uuid), 1) << result.out;
    EXPECT_EQ(Temporaries(install), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, WineFaultMatrix, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------
// Exactly once: run after run on one working folder.

void PrepareOnce(const WineSendInstallation& install) { PrepareSequence(install); }

class WineExactlyOnce : public ::testing::TestWithParam<Sequence> {};

TEST_P(WineExactlyOnce, EveryInvoiceIsSubmittedAtMostOnceAndFinished) {
  const Sequence& sequence = GetParam();
  StandinProcess standin;
  WineSendInstallation install(SendDeployment::For(standin.Endpoint()));
  PrepareOnce(install);
  for (std::size_t i = 0; i < sequence.starts.size(); ++i) {
    const Start& start = sequence.starts[i];
    SCOPED_TRACE("start " + std::to_string(i + 1));
    PrepareStart(install, start);
    const std::map<std::string, std::string> pdfs_before = PdfFolder(install);
    standin.ClearFaults();
    for (const auto& [operation, fault] : start.faults) standin.SetFault(operation, fault);
    SendDeployment deployment = SendDeployment::For(standin.Endpoint());
    deployment.stall_timeout = start.stall_timeout;
    install.Redeploy(deployment);
    const WineResult result = install.Run();
    ASSERT_FALSE(result.hung) << result.out << result.err;
    EXPECT_EQ(result.exit_status, start.exit_status) << result.out << result.err;
    ASSERT_FALSE(result.out.empty()) << result.err;
    EXPECT_EQ(Lines(result.out).front(), start.status) << result.out;
    if (!start.note.empty()) {
      EXPECT_TRUE(HasLineStartingWith(result.out, start.note)) << result.out;
    }
    EXPECT_EQ(Temporaries(install), 0);
    ExpectAfterStart(install, standin, start, pdfs_before);
  }
  if (sequence.finished) ExpectFinished(install);
  EXPECT_EQ(Outcomes(standin), sequence.submissions);
  EXPECT_EQ(JournalEvents(install), sequence.journal);
}

INSTANTIATE_TEST_SUITE_P(Sequences, WineExactlyOnce, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& row) { return std::string(row.param.name); });

// A second start while a run holds the working folder (held at a submission the integrator
// does not answer) contacts nobody, changes nothing and exits 4. The held run is then killed:
// the system drops its lock, and the next start finds the invoice through the journal
// instead of submitting it again.
// ---------------------------------------------------------------------------------------
// An invoice and a PDF of several megabytes, streamed both ways.

TEST(WineLargeInvoice, AMultiMegabyteInvoiceArrivesByteForByteAndItsMultiMegabytePdfIsStoredWhole) {
  StandinProcess standin;
  standin.SetFault("GetInvoiceRequest", LargeRunPdfRule());
  const WineSendInstallation install(LargeRunDeployment(standin));
  const std::string document = PrepareLargeRun(install);

  const WineResult result = install.Run();

  ASSERT_FALSE(result.hung) << result.out << result.err;
  EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
  EXPECT_TRUE(SubmissionCarriesTheDocument(standin.Requests(), document));
  EXPECT_TRUE(PdfStoredWhole(install.Read(std::string("Faturalar/") + kLargeRunNumber + ".pdf"),
                             install.Read("pdfdosyasi.txt")));
  EXPECT_TRUE(install.Outbox().empty());
}

TEST(WineRunLock, TheSecondStartExitsFourAndAKilledRunReleasesTheFolder) {
  StandinProcess standin;
  standin.SetFault("SendInvoiceRequest", "stall");
  SendDeployment deployment = SendDeployment::For(standin.Endpoint());
  deployment.stall_timeout = 120;
  WineSendInstallation install(deployment);
  PrepareOnce(install);

  WineResult second;
  int connections_before = 0;
  int connections_after = 0;
  std::string journal_before;
  const WineResult first = install.RunWhile([&](pid_t first_pid) {
    const bool arrived = WaitForFile(standin.StoreFolder(), "submissions.tsv", 60000);
    if (arrived) {
      connections_before = standin.ConnectionsAccepted();
      journal_before = install.Read("dazizud-journal.txt");
      second = install.Run();
      connections_after = standin.ConnectionsAccepted();
    }
    kill(first_pid, SIGKILL);
  });

  EXPECT_EQ(second.exit_status, 4) << second.out << second.err;
  ASSERT_FALSE(second.out.empty()) << second.err;
  EXPECT_EQ(Lines(second.out).front(), kBusyStatus) << second.out;
  EXPECT_EQ(connections_after, connections_before);
  EXPECT_EQ(install.Read("dazizud-journal.txt"), journal_before);
  EXPECT_EQ(install.Outbox(), std::vector<std::string>{"fatura.xml"});
  EXPECT_NE(first.exit_status, 0);

  standin.ClearFaults();
  const WineResult next = install.Run();
  EXPECT_EQ(next.exit_status, 0) << next.out << next.err;
  EXPECT_TRUE(HasLine(next.out, kSentEarlierNote)) << next.out;
  ExpectFinished(install);
  EXPECT_EQ(Outcomes(standin), std::vector<std::string>{"accepted"});
  EXPECT_EQ(Temporaries(install), 0);
}

}  // namespace
}  // namespace dazizud::testing
