// The real dazizud-send against the stand-in, run after run on one working folder: an invoice
// goes to the integrator at most once whatever becomes of the answer, a run that lost its
// answer is finished by a look-up, two starts at once never both submit, and a stop request
// ends a run cleanly. The stand-in counts every submission that arrives (submissions.tsv).
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "run/send_run.h"
#include "exactly_once_rows.h"
#include "exactly_once_steps.h"
#include "tests/support/gate_relay.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/send_installation.h"
#include "tests/support/standin_process.h"
#include "tests/support/text_lines.h"
#include "tests/support/wait_for_file.h"

namespace dazizud::testing {
namespace {

namespace fs = std::filesystem;

const std::string kDocument = kOnceDocument;


bool HasLine(const std::string& output, const std::string& line) {
  const std::vector<std::string> lines = SplitLines(output);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The events of the journal, in order.
std::vector<std::string> JournalEvents(const SendInstallation& install) {
  std::vector<std::string> events;
  if (!install.Exists("dazizud-journal.txt")) return events;
  for (const std::string& line : SplitLines(install.Read("dazizud-journal.txt"))) {
    if (line.empty()) continue;
    const std::size_t tab = line.find('\t');
    events.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
  }
  return events;
}

// Hidden temporaries left in the working folder.
int Temporaries(const SendInstallation& install) {
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(install.Work(""))) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") && name.ends_with(".tmp")) ++count;
  }
  return count;
}

SendDeployment Deployment(const StandinProcess& standin, long stall_timeout) {
  SendDeployment deployment = SendDeployment::For(standin.Endpoint());
  deployment.stall_timeout = stall_timeout;
  return deployment;
}

void Prepare(const SendInstallation& install) { PrepareSequence(install); }

void RunAndCheck(StandinProcess& standin, const SendInstallation& install, const Start& start, int number) {
  SCOPED_TRACE("start " + std::to_string(number));
  PrepareStart(install, start);
  const std::map<std::string, std::string> pdfs_before = PdfFolder(install);
  standin.ClearFaults();
  for (const auto& [operation, fault] : start.faults) standin.SetFault(operation, fault);
  install.Redeploy(Deployment(standin, start.stall_timeout));
  const SendResult result = install.Run();
  ASSERT_FALSE(result.hung) << result.output;
  EXPECT_EQ(result.exit_status, start.exit_status) << result.output;
  EXPECT_EQ(SplitLines(result.output).front(), start.status) << result.output;
  if (!start.note.empty()) {
    EXPECT_TRUE(HasLineStartingWith(result.output, start.note)) << result.output;
  }
  EXPECT_EQ(Temporaries(install), 0);
  ExpectAfterStart(install, standin, start, pdfs_before);
}

class ExactlyOnce : public ::testing::TestWithParam<Sequence> {};

TEST_P(ExactlyOnce, EveryInvoiceIsSubmittedAtMostOnceAndFinished) {
  const Sequence& sequence = GetParam();
  StandinProcess standin;
  SendInstallation install(Deployment(standin, 2));
  Prepare(install);
  for (std::size_t i = 0; i < sequence.starts.size(); ++i) {
    RunAndCheck(standin, install, sequence.starts[i], static_cast<int>(i) + 1);
  }
  if (sequence.finished) ExpectFinished(install);
  EXPECT_EQ(Outcomes(standin), sequence.submissions);
  EXPECT_EQ(JournalEvents(install), sequence.journal);
  const std::string journal = install.Read("dazizud-journal.txt");
  EXPECT_EQ(journal.find(kPassword), std::string::npos);
  EXPECT_EQ(journal.find("<Invoice"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ExactlyOnce, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& row) { return std::string(row.param.name); });

// The integrator vanishes right after the login: the submission is refused at the door, the
// look-up too, and the next start (the integrator back) submits it once.
TEST(ExactlyOnceRefused, ARefusedConnectionThenSuccessSubmitsOnce) {
  StandinOptions plain;
  plain.tls = false;
  StandinProcess standin(plain);
  SendInstallation install(Deployment(standin, 2));
  install.WriteAccount(kUser, kPassword);
  install.WriteReceiver(kOnceNumber, "");
  install.Write("GonderilecekDAzizudlar/" + kDocument, SmallInvoice(kOnceUuid, kOnceNumber));
  {
    GateRelay gate(standin.Port(), "LoginRequest");
    install.Redeploy(SendDeployment::For("http://127.0.0.1:" + std::to_string(gate.Port()) + "/DAzizudEDM/DAzizudEDM.svc"));
    const SendResult refused = install.Run();
    EXPECT_EQ(refused.exit_status, 3) << refused.output;
    EXPECT_TRUE(HasLine(refused.output, kOutcomeUnknownNote)) << refused.output;
    EXPECT_EQ(install.Outbox(), std::vector<std::string>{kDocument});
  }
  install.Redeploy(Deployment(standin, 2));
  const SendResult sent = install.Run();
  EXPECT_EQ(sent.exit_status, 0) << sent.output;
  ExpectFinished(install);
  EXPECT_EQ(Outcomes(standin), std::vector<std::string>{"accepted"});
}

// A second start while a run holds the working folder (held here at a submission the
// integrator does not answer) contacts nobody and changes nothing; the held run ends cleanly
// on SIGTERM, and the next start finishes the invoice without submitting it again.
TEST(ExactlyOnceTwoStarts, TheSecondStartExitsFourAndChangesNothing) {
  StandinProcess standin;
  standin.SetFault("SendInvoiceRequest", "stall");
  SendInstallation install(Deployment(standin, 120));
  Prepare(install);

  SendResult second;
  int connections_before = 0;
  int connections_after = 0;
  std::string journal_before;
  const SendResult first = install.RunWhile([&](pid_t first_pid) {
    // The first run holds the lock from its start; its submission has arrived.
    if (!WaitForFile(standin.StoreFolder(), "submissions.tsv", 60000)) return;
    connections_before = standin.ConnectionsAccepted();
    journal_before = install.Read("dazizud-journal.txt");
    second = install.Run();
    connections_after = standin.ConnectionsAccepted();
    kill(first_pid, SIGTERM);
  });

  EXPECT_EQ(second.exit_status, 4) << second.output;
  EXPECT_EQ(SplitLines(second.output).front(), kBusyStatus) << second.output;
  EXPECT_EQ(connections_after, connections_before);
  EXPECT_EQ(install.Read("dazizud-journal.txt").substr(0, journal_before.size()), journal_before);

  ASSERT_FALSE(first.hung) << first.output;
  EXPECT_EQ(first.exit_status, 3) << first.output;
  EXPECT_EQ(SplitLines(first.output).front(), kRunFailedStatus);
  EXPECT_TRUE(HasLine(first.output, kStoppedNote)) << first.output;
  EXPECT_EQ(install.Outbox(), std::vector<std::string>{kDocument});

  standin.ClearFaults();
  const SendResult next = install.Run();
  EXPECT_EQ(next.exit_status, 0) << next.output;
  EXPECT_TRUE(HasLine(next.output, kSentEarlierNote)) << next.output;
  ExpectFinished(install);
  EXPECT_EQ(Outcomes(standin), std::vector<std::string>{"accepted"});
}

// SIGTERM, SIGINT and SIGHUP during a submission the integrator holds: the run stops its
// exchange, prints its status and exits 3, leaves no temporary, keeps the document, and the
// journal says the outcome is open; the next start finishes it without submitting again.
TEST(ExactlyOnceSignals, AStopRequestEndsTheRunCleanly) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    StandinProcess standin;
    standin.SetFault("SendInvoiceRequest", "stall");
    SendInstallation install(Deployment(standin, 120));
    Prepare(install);
    const SendResult stopped = install.RunWhile([&](pid_t pid) {
      if (WaitForFile(standin.StoreFolder(), "submissions.tsv", 60000)) kill(pid, signal_number);
    });
    ASSERT_FALSE(stopped.hung) << stopped.output;
    EXPECT_EQ(stopped.signal, 0);
    EXPECT_EQ(stopped.exit_status, 3) << stopped.output;
    EXPECT_EQ(SplitLines(stopped.output).front(), kRunFailedStatus);
    EXPECT_TRUE(HasLine(stopped.output, kStoppedNote)) << stopped.output;
    EXPECT_TRUE(HasLine(stopped.output, kOutcomeUnknownNote)) << stopped.output;
    EXPECT_EQ(install.Outbox(), std::vector<std::string>{kDocument});
    EXPECT_EQ(Temporaries(install), 0);
    EXPECT_EQ(JournalEvents(install), (std::vector<std::string>{"submission-started", "answer-lost", "outcome-unknown"}));

    standin.ClearFaults();
    EXPECT_EQ(install.Run().exit_status, 0);
    ExpectFinished(install);
    EXPECT_EQ(Outcomes(standin), std::vector<std::string>{"accepted"});
  }
}

}  // namespace
}  // namespace dazizud::testing
