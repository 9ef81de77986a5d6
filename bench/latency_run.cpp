// Latency of a whole run of dazizud-send with lookup, with 50 ms of round-trip time between
// the sender and the stand-in (a delaying relay of our own: 25 ms each way, one round trip
// before a new connection carries data), side by side with
//   - the floor: 2 TCP handshakes + 2 TLS 1.3 handshakes + 4 request round trips = 8 RTT;
//   - the same run without added latency (what the two programs themselves cost);
//   - the same four requests sent by four separate curl invocations through the same relay.
//
//   latency_run [runs]        (default 7; prints medians and minima)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/latency_relay.h"
#include "bench/measured_child.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/send_installation.h"
#include "tests/support/standin_process.h"
#include "tests/support/temp_dir.h"
#include "text/base64.h"
#include "text/markers.h"
#include "bench/sample_figures.h"

namespace dazizud::bench {
namespace {

using testing::LoggedRequest;
using testing::SendDeployment;
using testing::SendInstallation;
using testing::StandinProcess;
using testing::TempDir;

constexpr std::chrono::milliseconds kOneWay(25);
constexpr const char* kNumber = "LAT2024000000001";
constexpr const char* kPath = "/DAzizudEDM/DAzizudEDM.svc";

std::string Uuid(int serial) {
  char text[40];
  std::snprintf(text, sizeof text, "5E4D3C2B-1A09-4F8E-9D7C-%012d", serial);
  return text;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Whole runs of dazizud-send with a fresh invoice each; returns the wall times.
std::vector<double> TimeRuns(const SendInstallation& install, int runs, int& serial) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    install.Write("GonderilecekDAzizudlar/fatura.xml", testing::SmallInvoice(Uuid(++serial), kNumber));
    const Measured m = RunMeasured({install.Executable()}, install.Environment());
    if (m.exit_status != 0) {
      std::fprintf(stderr, "run ended with exit status %d\n", m.exit_status);
      std::exit(1);
    }
    times.push_back(m.wall_ms);
  }
  return times;
}

std::string Action(const LoggedRequest& request) {
  for (const auto& [name, value] : request.headers) {
    if (name == "SOAPAction") return value.substr(1, value.size() - 2);
  }
  return "";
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

  int serial = 0;
  SendInstallation direct(SendDeployment::For(standin.Endpoint()));
  SendInstallation delayed(SendDeployment::For(relayed));
  for (const SendInstallation* install : {&direct, &delayed}) {
    install->WriteAccount(testing::kUser, testing::kPassword);
    install->WriteReceiver(kNumber, "var");
  }
  TimeRuns(direct, 1, serial);  // warm caches
  const std::vector<double> loopback = TimeRuns(direct, runs, serial);
  const int connections_before = standin.ConnectionsAccepted();
  const std::vector<double> with_latency = TimeRuns(delayed, runs, serial);
  const double connections_per_run = (standin.ConnectionsAccepted() - connections_before) / static_cast<double>(runs);

  // The last run's four requests, sent again by curl: a fresh session from curl's own login
  // and a fresh UUID for the submission, so the integrator does the same work.
  const std::vector<LoggedRequest> logged = standin.Requests();
  const std::vector<LoggedRequest> last(logged.end() - 4, logged.end());
  const std::string old_uuid = Uuid(serial);
  const std::string old_content = EncodeBase64Lines(testing::SmallInvoice(old_uuid, kNumber));
  const std::string old_session =
      TextBetween(last[1].body, "<SESSION_ID>", "</SESSION_ID>").text;  // the lookup carries the session
  TempDir dir;
  std::vector<double> curl_times;
  std::vector<std::string> curl_actions;
  for (int round = 0; round < runs; ++round) {
    double total = 0;
    std::string session;
    for (std::size_t i = 0; i < last.size(); ++i) {
      std::string body = last[i].body;
      const std::string action = Action(last[i]);
      if (round == 0) curl_actions.push_back(action);
      if (i > 0) Replace(body, old_session, session);
      if (action == "SendInvoiceRequest") {
        const std::string uuid = Uuid(++serial);
        Replace(body, old_content, EncodeBase64Lines(testing::SmallInvoice(uuid, kNumber)));
        Replace(body, old_uuid, uuid);
      }
      std::ofstream(dir.File("body"), std::ios::binary) << body;
      const Measured m = RunMeasured({"/usr/bin/curl", "-sS", "--cacert", testing::TestCa::Get().CaFile(), "-H",
                                      "Content-Type: text/xml; charset=\"utf-8\"", "-H",
                                      "SOAPAction: \"" + action + "\"", "-H", "Expect:", "--data-binary",
                                      "@" + dir.File("body"), relayed},
                                     {}, dir.File("answer"));
      total += m.wall_ms;
      if (i == 0) {
        std::ifstream in(dir.File("answer"), std::ios::binary);
        const std::string answer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        session = TextBetween(answer, "<SESSION_ID xmlns=\"\">", "</SESSION_ID>").text;
      }
    }
    curl_times.push_back(total);
  }

  const double rtt = 2.0 * static_cast<double>(kOneWay.count());
  const double floor = 8 * rtt;
  std::printf("added latency: %.0f ms round trip (%lld ms each way), %d runs each\n", rtt,
              static_cast<long long>(kOneWay.count()), runs);
  std::printf("%-44s %10s %10s %8s\n", "", "median ms", "min ms", "x floor");
  const auto row = [&](const char* name, const std::vector<double>& times, bool ratio) {
    std::printf("%-44s %10.1f %10.1f", name, Median(times), *std::min_element(times.begin(), times.end()));
    if (ratio) std::printf(" %8.2f", Median(times) / floor);
    std::printf("\n");
  };
  std::printf("%-44s %10.1f %10s %8.2f\n", "floor: 2 TCP + 2 TLS 1.3 + 4 round trips", floor, "", 1.0);
  row("dazizud-send, whole run with lookup", with_latency, true);
  row("dazizud-send, same run without added latency", loopback, false);
  row("4 x curl, the same requests", curl_times, true);
  std::printf("%-44s %10.1f %10s %8.2f\n", "time the latency added to dazizud-send's run",
              Median(with_latency) - Median(loopback), "", (Median(with_latency) - Median(loopback)) / floor);
  std::printf("connections per dazizud-send run: %.1f\n", connections_per_run);
  std::printf("curl requests:");
  for (const std::string& action : curl_actions) std::printf(" %s", action.c_str());
  std::printf("\n");
  return 0;
}
