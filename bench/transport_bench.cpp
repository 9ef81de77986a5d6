// The four exchanges of a send run (login, lookup, submission, PDF retrieval) against the
// stand-in on loopback, once through one HTTP transport as the sender makes them, and
// once as four separate `curl` command invocations posting the same bodies. Prints the TLS
// handshakes (connections the stand-in accepted) and the wall time per run of each.
//
//   transport_bench [--rounds N] [--verbose 1]   (--verbose prints each exchange's time)
//
// The figures are for comparison on one machine; nothing here asserts a speed.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/system_clock.h"
#include "service/login.h"
#include "service/request_texts.h"
#include "service/soap_http_transport.h"
#include "tests/support/standin_process.h"
#include "tests/support/temp_dir.h"

// The process environment, handed to posix_spawnp so each curl child gets the same variables as
// the bench.
extern char** environ;

namespace {

using namespace dazizud;
using Clock = std::chrono::steady_clock;

// One request of a run: the SOAPAction value, the exact body posted, and whether it needs a new
// connection.
struct Exchange {
  const char* action;
  std::string body;
  // Only RunWithTransport forwards this, as fresh_connection; each curl invocation opens its own
  // connection regardless.
  bool fresh;  // the submission takes a connection of its own
};

// The four requests of a run, as the operations build them, with a session from one login.
std::vector<Exchange> RunExchanges(const std::string& endpoint) {
  // A real login happens here, once and before any timing; its session id goes into the lookup,
  // submission and retrieval bodies, so every measured round replays these same bodies.
  SystemClock clock;
  const LocalTime now = clock.Now();
  const std::string date = ActionDate(now);
  const std::string login = LoginRequestText("0F8FAD5B-D9CB-469F-A165-70867728950E", date, testing::kUser,
                                             testing::kPassword);
  TransportSettings settings;
  settings.trusted_certificates = testing::TestCa::Get().CaFile();
  const std::unique_ptr<SoapTransport> transport = NewSoapHttpTransport(settings);
  // This setup post is made before Measure reads the connection counter, so its handshake appears
  // in neither figure.
  const std::string answer = transport->Post({.url = endpoint, .action = kLoginAction, .body = login});
  const std::string session = JudgeLoginAnswer(answer).result;

  SubmissionFields fields;
  fields.session_id = session;
  fields.uuid = "6B1E2F04-9C3A-4D2E-8F71-0A5C3E9D1B24";
  fields.action_date = date;
  fields.product_domain = "www.velmora.example";
  fields.receiver_tax_number = testing::kReceiverTaxNumber;
  fields.receiver_alias = testing::kReceiverPkAlias;
  fields.sender_tax_number = testing::kSenderTaxNumber;
  fields.sender_alias = testing::kSenderAlias;
  // Order is login, lookup, submission, retrieval, and only the submission is fresh; main names
  // the body files by this index.
  return {
      {kLoginAction, login, false},
      {kCheckUserAction,
       CheckUserRequestText(session, fields.uuid, date, fields.product_domain, testing::kReceiverTaxNumber), false},
      {kSendInvoiceAction, SendInvoiceRequestText(fields, DAZIZUD_DEMO_INVOICE), true},
      {kGetInvoiceAction,
       GetInvoiceRequestText(session, "1D6A2C9E-4B7F-4E21-9A3D-5C8B0F1E2A47", date, SearchDay(now), "VLM2024000000042"),
       false},
  };
}

// Set by --verbose in main and read only by RunWithTransport, so the curl runs never print
// per-exchange times.
bool g_verbose = false;

// A new transport per round, so no connection carries over between rounds; the handshakes/run
// figure shows how many connections the four posts took.
void RunWithTransport(const std::string& endpoint, const std::vector<Exchange>& exchanges) {
  TransportSettings settings;
  settings.trusted_certificates = testing::TestCa::Get().CaFile();
  const std::unique_ptr<SoapTransport> transport = NewSoapHttpTransport(settings);
  for (const Exchange& exchange : exchanges) {
    const auto start = Clock::now();
    // The answer is discarded: only the elapsed time of Post is measured.
    transport->Post(
        {.url = endpoint, .action = exchange.action, .body = exchange.body, .fresh_connection = exchange.fresh});
    if (g_verbose) std::printf("%s %.2f ms\n", exchange.action, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
}

// Runs args as a child found through PATH and waits for it; returns its exit code, or -1 when
// spawning fails or the child did not exit normally.
int RunCommand(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // posix_spawnp takes non-const char pointers; the strings are only read, and args outlives the
  // call.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // On a spawn failure there is no child, so waitpid must not run.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RunWithCurlCommands(const std::string& endpoint, const std::vector<std::string>& body_files,
                         const std::vector<Exchange>& exchanges) {
  for (size_t i = 0; i < exchanges.size(); ++i) {
    // --data-binary with @file posts the file's bytes unchanged; the answer goes to /dev/null and
    // curl's exit status is not looked at.
    RunCommand({"curl", "--silent", "--output", "/dev/null", "--http1.1", "--cacert", testing::TestCa::Get().CaFile(),
                "--header", std::string("SOAPAction: \"") + exchanges[i].action + "\"", "--header",
                "Content-Type: text/xml; charset=\"utf-8\"", "--data-binary", "@" + body_files[i], endpoint});
  }
}

struct Figures {
  double median_ms;
  double connections_per_run;
};

template <typename Run>
Figures Measure(testing::StandinProcess& standin, int rounds, Run run) {
  const int connections_before = standin.ConnectionsAccepted();
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    run(standin.Endpoint());
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  // The median is the element at size/2 of the sorted times: with 20 rounds, index 10, the upper
  // middle value. 80 connections over 20 rounds gives 4.0.
  return {times[times.size() / 2], static_cast<double>(standin.ConnectionsAccepted() - connections_before) / rounds};
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 20;
  // i + 1 < argc makes every flag need a following value; a flag at the end is ignored.
  for (int i = 1; i + 1 < argc; ++i) {
    // atoi gives 0 for a non-number, which max raises to 1 round.
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--verbose") == 0) g_verbose = std::atoi(argv[i + 1]) != 0;
  }
  testing::StandinProcess standin;
  const std::vector<Exchange> exchanges = RunExchanges(standin.Endpoint());
  testing::TempDir folder;
  std::vector<std::string> body_files;
  // body0.xml to body3.xml, written once, so body_files[i] holds exactly exchanges[i].body for
  // curl.
  for (size_t i = 0; i < exchanges.size(); ++i) {
    body_files.push_back(folder.File("body" + std::to_string(i) + ".xml"));
    folder.Write("body" + std::to_string(i) + ".xml", exchanges[i].body);
  }

  const Figures ours = Measure(standin, rounds, [&](const std::string& endpoint) { RunWithTransport(endpoint, exchanges); });
  const Figures commands =
      Measure(standin, rounds, [&](const std::string& endpoint) { RunWithCurlCommands(endpoint, body_files, exchanges); });

  // Indexes four bodies, the count RunExchanges returns.
  std::printf("four exchanges of a run (request bodies %zu, %zu, %zu, %zu bytes), %d rounds, median per run\n",
              exchanges[0].body.size(), exchanges[1].body.size(), exchanges[2].body.size(), exchanges[3].body.size(),
              rounds);
  std::printf("%-32s %10s %14s\n", "", "ms/run", "handshakes/run");
  std::printf("%-32s %10.2f %14.1f\n", "SoapTransport (one process)", ours.median_ms, ours.connections_per_run);
  std::printf("%-32s %10.2f %14.1f\n", "4 x curl command", commands.median_ms, commands.connections_per_run);
  return 0;
}
