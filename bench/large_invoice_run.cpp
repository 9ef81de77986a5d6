// A large invoice (made large by an attachment) or a large PDF answer through a whole run of
// dazizud-send against the stand-in on loopback:
//   CPU time:    dazizud-send  vs  xmllint --huge --noout  +  base64 -w 76  +  one curl
//                --data-binary of the same request body (text/xml, empty Expect header),
//                measured side by side in one run;
//   peak memory: dazizud-send's peak resident size above that of a run with an empty outbox
//                (the idle process). Goal: at most 16 MiB whatever the size.
//
//   large_invoice_run [--wine] [MEGABYTES] [RUNS]
//   large_invoice_run [--wine] --pdf MEGABYTES [RUNS]
//     MEGABYTES  the invoice's size (default 20); RUNS (default 3): medians are printed
//     --pdf N    a small invoice whose PDF answer is about N MiB (the stand-in pads the PDF
//                to three quarters of that: the answer carries it as Base64)
//     --wine     dazizud-send.exe under wine instead (run it through bench/large-invoice-wine.sh,
//                which makes the wine prefix and names the executable)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/measured_child.h"
#include "bench/sample_figures.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/send_installation.h"
#include "tests/support/standin_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine_send.h"

namespace dazizud::bench {
namespace {

constexpr const char* kNumber = "BIG2024000000001";

std::string Uuid(int serial) {
  char text[40];
  std::snprintf(text, sizeof text, "7B6A5948-3726-4150-8F9E-%012d", serial);
  return text;
}

// The Linux program or the Windows one under wine, installed beside the stand-in.
class Installation {
 public:
  Installation(const testing::SendDeployment& deployment, bool wine) {
    if (wine) {
      wine_ = std::make_unique<testing::WineSendInstallation>(deployment);
    } else {
      linux_ = std::make_unique<testing::SendInstallation>(deployment);
    }
    if (wine_) {
      wine_->WriteAccount(testing::kUser, testing::kPassword);
      wine_->WriteReceiver(kNumber, "var");
    } else {
      linux_->WriteAccount(testing::kUser, testing::kPassword);
      linux_->WriteReceiver(kNumber, "var");
    }
  }
  void WriteInvoice(const std::string& bytes) const {
    const std::string name = "GonderilecekDAzizudlar/fatura.xml";
    if (wine_) {
      wine_->Write(name, bytes);
    } else {
      linux_->Write(name, bytes);
    }
  }
  Measured Run() const {
    if (!wine_) return RunMeasured({linux_->Executable()}, linux_->Environment());
    std::vector<std::string> command = wine_->Command();
    command.front() = OnPath(command.front());
    return RunMeasured(command);
  }

 private:
  std::unique_ptr<testing::SendInstallation> linux_;
  std::unique_ptr<testing::WineSendInstallation> wine_;
};

}  // namespace
}  // namespace dazizud::bench

int main(int argc, char** argv) {
  using namespace dazizud;
  using namespace dazizud::bench;
  if (const int measured = MeasureMain(argc, argv); measured >= 0) return measured;
  bool wine = false;
  std::size_t pdf_megabytes = 0;
  std::vector<const char*> numbers;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--wine") == 0) {
      wine = true;
    } else if (std::strcmp(argv[i], "--pdf") == 0 && i + 1 < argc) {
      pdf_megabytes = std::strtoul(argv[++i], nullptr, 10);
    } else {
      numbers.push_back(argv[i]);
    }
  }
  const std::size_t megabytes = pdf_megabytes > 0 ? 0 : numbers.size() > 0 ? std::strtoul(numbers[0], nullptr, 10) : 20;
  // With --pdf the only number is the runs.
  const std::size_t runs_at = pdf_megabytes > 0 ? 0 : 1;
  const int runs = numbers.size() > runs_at ? std::atoi(numbers[runs_at]) : 3;
  const char* program = wine ? "dazizud-send.exe under wine" : "dazizud-send";

  testing::StandinProcess standin;
  if (pdf_megabytes > 0) standin.SetFault("GetInvoiceRequest", "pdf-size=" + std::to_string((pdf_megabytes << 20) / 4 * 3));
  testing::SendDeployment deployment = testing::SendDeployment::For(standin.Endpoint());
  deployment.stall_timeout = 60;  // the integrator reads hundreds of megabytes before it answers
  deployment.max_response_bytes = 268435456;  // as deployed
  const Installation install(deployment, wine);

  std::vector<double> idle_rss, idle_cpu;
  for (int i = 0; i < runs; ++i) {
    const Measured idle = install.Run();
    if (idle.exit_status != 2) return std::fprintf(stderr, "idle run: exit %d\n", idle.exit_status), 1;
    idle_rss.push_back(static_cast<double>(idle.max_rss_kb));
    idle_cpu.push_back(idle.cpu_ms);
  }

  std::size_t invoice_size = 0;
  std::vector<double> cpu, wall, rss;
  for (int i = 0; i < runs; ++i) {
    const std::string invoice = pdf_megabytes > 0 ? testing::SmallInvoice(Uuid(i + 1), kNumber)
                                                  : testing::InvoiceWithAttachment(Uuid(i + 1), kNumber, megabytes << 20);
    invoice_size = invoice.size();
    install.WriteInvoice(invoice);
    const Measured m = install.Run();
    if (m.exit_status != 0) return std::fprintf(stderr, "large run: exit %d\n", m.exit_status), 1;
    cpu.push_back(m.cpu_ms);
    wall.push_back(m.wall_ms);
    rss.push_back(static_cast<double>(m.max_rss_kb));
  }
  const double above_idle_mb = (Median(rss) - Median(idle_rss)) / 1024.0;
  const double invoice_mb = static_cast<double>(invoice_size) / (1 << 20);
  if (pdf_megabytes > 0) {
    std::printf("%s: a PDF answer of %zu MiB, %d runs each, medians\n", program, pdf_megabytes, runs);
  } else {
    std::printf("%s: invoice %.1f MiB, %d runs each, medians\n", program, invoice_mb, runs);
  }
  std::printf("CPU time   whole run                    %8.0f ms  (wall %.0f ms; idle run %.0f ms)\n", Median(cpu),
              Median(wall), Median(idle_cpu));
  std::printf("peak RSS   above idle                   %8.1f MiB (peak %.1f, idle %.1f; goal at most 16)\n",
              above_idle_mb, Median(rss) / 1024.0, Median(idle_rss) / 1024.0);
  if (pdf_megabytes > 0) return 0;

  // The standard tools on the same document and the same request body.
  testing::TempDir dir;
  dir.Write("invoice.xml", testing::InvoiceWithAttachment(Uuid(runs), kNumber, megabytes << 20));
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
  std::printf("           xmllint + base64 + curl      %8.0f ms  (%.0f + %.0f + %.0f; request body %.1f MiB)\n", tools,
              Median(xmllint), Median(base64), Median(curl), static_cast<double>(body.size()) / (1 << 20));
  std::printf("           ratio                        %8.2f  (goal at most 0.8)\n", Median(cpu) / tools);
  return 0;
}
