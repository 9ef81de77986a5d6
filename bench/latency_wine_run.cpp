// Latency of a whole run with lookup for the Windows program under wine beside the Linux one:
// dazizud-send.exe (`wine dazizud-send.exe`) and dazizud-send against the same stand-in, with
// 50 ms of round-trip time added by the delaying relay (25 ms each way) and without, against
// the floor of 2 TCP + 2 TLS 1.3 handshakes + 4 request round trips = 8 round trips. Also
// what wine's start of the program costs by itself (`wine dazizud-send.exe --version`).
//
// Run it through bench/latency-wine.sh, which makes the private wine prefix, keeps its
// wineserver warm and names the executable in DAZIZUD_SEND_WINDOWS_EXE.
//
//   latency_wine_run [runs]        (default 7; prints medians and minima)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/latency_relay.h"
#include "bench/measured_child.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/send_installation.h"
#include "tests/support/standin_process.h"
#include "tests/support/wine_send.h"
#include "bench/sample_figures.h"

namespace dazizud::bench {
namespace {

using testing::SendDeployment;
using testing::SendInstallation;
using testing::StandinProcess;
using testing::WineSendInstallation;

constexpr std::chrono::milliseconds kOneWay(25);
constexpr const char* kNumber = "LAT2024000000002";
constexpr const char* kPath = "/DAzizudEDM/DAzizudEDM.svc";

std::string Uuid(int serial) {
  char text[40];
  std::snprintf(text, sizeof text, "5E4D3C2B-1A09-4F8E-9D7C-%012d", serial);
  return text;
}

// Whole runs of command with a fresh invoice each in install's outbox; returns the wall times.
template <typename Install>
std::vector<double> TimeRuns(const Install& install, const std::vector<std::string>& command,
                             const std::vector<std::string>& environment, int runs, int& serial) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    install.Write("GonderilecekDAzizudlar/fatura.xml", testing::SmallInvoice(Uuid(++serial), kNumber));
    const Measured m = RunMeasured(command, environment);
    if (m.exit_status != 0) {
      std::fprintf(stderr, "%s ended with exit status %d\n", command.back().c_str(), m.exit_status);
      std::exit(1);
    }
    times.push_back(m.wall_ms);
  }
  return times;
}

}  // namespace
}  // namespace dazizud::bench

int main(int argc, char** argv) {
  using namespace dazizud;
  using namespace dazizud::bench;
  if (const int measured = MeasureMain(argc, argv); measured >= 0) return measured;
  const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
  StandinProcess standin;
  LatencyRelay relay(standin.Port(), kOneWay);
  const std::string relayed = "https://127.0.0.1:" + std::to_string(relay.Port()) + kPath;

  SendInstallation linux_direct(SendDeployment::For(standin.Endpoint()));
  SendInstallation linux_delayed(SendDeployment::For(relayed));
  WineSendInstallation wine_direct(SendDeployment::For(standin.Endpoint()));
  WineSendInstallation wine_delayed(SendDeployment::For(relayed));
  for (const SendInstallation* install : {&linux_direct, &linux_delayed}) {
    install->WriteAccount(testing::kUser, testing::kPassword);
    install->WriteReceiver(kNumber, "var");
  }
  for (const WineSendInstallation* install : {&wine_direct, &wine_delayed}) {
    install->WriteAccount(testing::kUser, testing::kPassword);
    install->WriteReceiver(kNumber, "var");
  }
  const std::string wine = OnPath("wine");
  const auto wine_command = [&](const WineSendInstallation& install) {
    std::vector<std::string> command = install.Command();
    command[0] = wine;
    return command;
  };

  int serial = 0;
  // Warm the page cache and wine's loader once for each program.
  TimeRuns(linux_direct, {linux_direct.Executable()}, linux_direct.Environment(), 1, serial);
  TimeRuns(wine_direct, wine_command(wine_direct), {}, 1, serial);

  std::vector<double> wine_start;
  for (int i = 0; i < runs; ++i) {
    std::vector<std::string> command = wine_command(wine_direct);
    command.push_back("--version");
    wine_start.push_back(RunMeasured(command).wall_ms);
  }
  const std::vector<double> linux_loopback =
      TimeRuns(linux_direct, {linux_direct.Executable()}, linux_direct.Environment(), runs, serial);
  const std::vector<double> linux_latency =
      TimeRuns(linux_delayed, {linux_delayed.Executable()}, linux_delayed.Environment(), runs, serial);
  const std::vector<double> wine_loopback = TimeRuns(wine_direct, wine_command(wine_direct), {}, runs, serial);
  const int connections_before = standin.ConnectionsAccepted();
  const std::vector<double> wine_latency = TimeRuns(wine_delayed, wine_command(wine_delayed), {}, runs, serial);
  const double wine_connections = (standin.ConnectionsAccepted() - connections_before) / static_cast<double>(runs);

  const double rtt = 2.0 * static_cast<double>(kOneWay.count());
  const double floor = 8 * rtt;
  std::printf("added latency: %.0f ms round trip (%lld ms each way), %d runs each\n", rtt,
              static_cast<long long>(kOneWay.count()), runs);
  std::printf("%-57s %10s %10s %8s\n", "", "median ms", "min ms", "x floor");
  std::printf("%-57s %10.1f %10s %8.2f\n", "floor: 2 TCP + 2 TLS 1.3 + 4 round trips", floor, "", 1.0);
  const auto row = [&](const char* name, const std::vector<double>& times, bool ratio) {
    std::printf("%-57s %10.1f %10.1f", name, Median(times), Minimum(times));
    if (ratio) std::printf(" %8.2f", Median(times) / floor);
    std::printf("\n");
  };
  row("dazizud-send (Linux), run with lookup, 50 ms RTT", linux_latency, true);
  row("dazizud-send (Linux), same run on loopback", linux_loopback, false);
  row("dazizud-send.exe under wine, run with lookup, 50 ms RTT", wine_latency, true);
  row("dazizud-send.exe under wine, same run on loopback", wine_loopback, false);
  row("wine dazizud-send.exe --version (wine's start)", wine_start, false);
  std::printf("%-57s %10.1f %10s %8.2f\n", "latency added to the Linux run", Median(linux_latency) - Median(linux_loopback),
              "", (Median(linux_latency) - Median(linux_loopback)) / floor);
  std::printf("%-57s %10.1f %10s %8.2f\n", "latency added to the run under wine",
              Median(wine_latency) - Median(wine_loopback), "", (Median(wine_latency) - Median(wine_loopback)) / floor);
  std::printf("connections per run under wine: %.1f\n", wine_connections);
  return 0;
}
