// A 20 MB invoice (made large by an attachment) through a whole run of dazizud-send against
// the stand-in on loopback, side by side with what the same work costs in standard tools:
//   CPU time:    dazizud-send  vs  xmllint --huge --noout  +  base64 -w 76  +  one curl
//                --data-binary of the same request body (text/xml, empty Expect header);
//   peak memory: dazizud-send's peak above that of a run with an empty outbox (the idle
//                process), vs 2 x the invoice's size.
//
//   large_invoice_run [megabytes] [runs]      (defaults 20 and 3; prints medians)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/large_invoice.h"
#include "bench/measured_child.h"
#include "tests/support/send_installation.h"
#include "tests/support/standin_process.h"
#include "tests/support/temp_dir.h"
#include "bench/sample_figures.h"

namespace dazizud::bench {
namespace {

constexpr const char* kNumber = "BIG2024000000001";

std::string Uuid(int serial) {
  char text[40];
  std::snprintf(text, sizeof text, "7B6A5948-3726-4150-8F9E-%012d", serial);
  return text;
}

}  // namespace
}  // namespace dazizud::bench

int main(int argc, char** argv) {
  using namespace dazizud;
  using namespace dazizud::bench;
  if (const int measured = MeasureMain(argc, argv); measured >= 0) return measured;
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;

  testing::StandinProcess standin;
  testing::SendDeployment deployment = testing::SendDeployment::For(standin.Endpoint());
  deployment.stall_timeout = 60;  // the integrator reads 27 MB before it answers
  testing::SendInstallation install(deployment);
  install.WriteAccount(testing::kUser, testing::kPassword);
  install.WriteReceiver(kNumber, "var");

  std::vector<double> idle_rss;
  for (int i = 0; i < runs; ++i) {
    const Measured idle = RunMeasured({install.Executable()}, install.Environment());
    if (idle.exit_status != 2) return std::fprintf(stderr, "idle run: exit %d\n", idle.exit_status), 1;
    idle_rss.push_back(static_cast<double>(idle.max_rss_kb));
  }

  std::size_t invoice_size = 0;
  std::vector<double> cpu, wall, rss;
  for (int i = 0; i < runs; ++i) {
    const std::string invoice = LargeInvoice(Uuid(i + 1), kNumber, megabytes << 20);
    invoice_size = invoice.size();
    install.Write("GonderilecekDAzizudlar/fatura.xml", invoice);
    const Measured m = RunMeasured({install.Executable()}, install.Environment());
    if (m.exit_status != 0) return std::fprintf(stderr, "large run: exit %d\n", m.exit_status), 1;
    cpu.push_back(m.cpu_ms);
    wall.push_back(m.wall_ms);
    rss.push_back(static_cast<double>(m.max_rss_kb));
  }

  // The standard tools on the same document and the same request body.
  testing::TempDir dir;
  dir.Write("invoice.xml", LargeInvoice(Uuid(runs), kNumber, megabytes << 20));
  std::string body;
  for (const testing::LoggedRequest& request : standin.Requests()) {
    if (request.body.find("<SendInvoiceRequest") != std::string::npos) body = request.body;
  }
  dir.Write("body.xml", body);
  std::vector<double> xmllint, base64, curl;
  for (int i = 0; i < runs; ++i) {
    xmllint.push_back(RunMeasured({"/usr/bin/xmllint", "--huge", "--noout", dir.File("invoice.xml")}).cpu_ms);
    base64.push_back(RunMeasured({"/usr/bin/base64", "-w", "76", dir.File("invoice.xml")}).cpu_ms);
    curl.push_back(RunMeasured({"/usr/bin/curl", "-sS", "-o", "/dev/null", "--cacert", testing::TestCa::Get().CaFile(),
                                "-H", "Content-Type: text/xml; charset=\"utf-8\"", "-H",
                                "SOAPAction: \"SendInvoiceRequest\"", "-H", "Expect:", "--data-binary",
                                "@" + dir.File("body.xml"), standin.Endpoint()})
                       .cpu_ms);
  }

  const double tools = Median(xmllint) + Median(base64) + Median(curl);
  const double above_idle_mb = (Median(rss) - Median(idle_rss)) / 1024.0;
  const double invoice_mb = static_cast<double>(invoice_size) / (1 << 20);
  std::printf("invoice: %.1f MiB, request body: %.1f MiB, %d runs each, medians\n", invoice_mb,
              static_cast<double>(body.size()) / (1 << 20), runs);
  std::printf("CPU time   dazizud-send whole run       %8.0f ms  (wall %.0f ms)\n", Median(cpu), Median(wall));
  std::printf("           xmllint + base64 + curl      %8.0f ms  (%.0f + %.0f + %.0f)\n", tools, Median(xmllint),
              Median(base64), Median(curl));
  std::printf("           ratio                        %8.2f\n", Median(cpu) / tools);
  std::printf("peak RSS   dazizud-send above idle      %8.1f MiB (peak %.1f, idle %.1f)\n", above_idle_mb,
              Median(rss) / 1024.0, Median(idle_rss) / 1024.0);
  std::printf("           2 x invoice                  %8.1f MiB\n", 2 * invoice_mb);
  std::printf("           ratio                        %8.2f\n", above_idle_mb / (2 * invoice_mb));
  return 0;
}
