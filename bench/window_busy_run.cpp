// Whether the status window's event loop keeps turning while the send run uploads a large
// invoice: the window (offscreen, in this process) runs the real send run against the
// stand-in through a relay that delays every chunk, while a 10 ms timer on the window's
// thread records when it ticks. Prints the largest gap between two ticks during the run
// (a loop that turns keeps it near 10 ms; a blocked one shows the whole run) and the run's
// duration.
//
//   window_busy_run [megabytes] [one-way delay ms]      (defaults 20 and 25)
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/fonts.h"
#include "app/status_window.h"
#include "bench/latency_relay.h"
#include "platform/random_guid.h"
#include "platform/system_clock.h"
#include "run/send_run.h"
#include "run/transport_for_deployment.h"
#include "tests/support/fake_environment.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/standin_deployment.h"
#include "tests/support/standin_process.h"
#include "tests/support/temp_dir.h"

namespace dazizud::bench {
namespace {

using Ticking = std::chrono::steady_clock;
constexpr const char* kNumber = "BIG2024000000002";
constexpr const char* kUuid = "7B6A5948-3726-4150-8F9E-000000000101";

double Ms(Ticking::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

}  // namespace
}  // namespace dazizud::bench

int main(int argc, char** argv) {
  using namespace dazizud;
  using namespace dazizud::bench;
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20;
  const std::chrono::milliseconds one_way(argc > 2 ? std::atoi(argv[2]) : 25);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int app_argc = 1;
  char name[] = "window_busy_run";
  char* app_argv[] = {name, nullptr};
  QApplication app(app_argc, app_argv);
  RegisterWindowFonts();

  testing::StandinProcess standin;
  LatencyRelay relay(standin.Port(), one_way);
  testing::TempDir work;
  work.MakeDir("GonderilecekDAzizudlar");
  work.MakeDir("Faturalar");
  work.Write("Velmora.ini", std::string("user=") + testing::kUser + "\npass=" + testing::kPassword + "\nvergino=" +
                                testing::kSenderTaxNumber + "\ngondericimail=" + testing::kSenderAlias + "\n");
  work.Write("alicibilgileri.ini",
             std::string("vkntckn=") + testing::kReceiverTaxNumber + "\nfaturano=" + kNumber + "\nvknvarmi=var\n");
  const std::string invoice = testing::InvoiceWithAttachment(kUuid, kNumber, megabytes << 20);
  work.Write("GonderilecekDAzizudlar/fatura.xml", invoice);

  DeploymentSettings deployment =
      testing::StandinDeployment("https://127.0.0.1:" + std::to_string(relay.Port()) + "/DAzizudEDM/DAzizudEDM.svc");
  deployment.WorkingFolder = work.Path();
  deployment.StallTimeout = 60;  // the integrator reads the whole request before it answers
  const std::unique_ptr<SoapTransport> transport = NewTransportFor(deployment);
  SystemClock clock;
  RandomGuidSource guids;
  testing::RecordingOpener opener;

  Ticking::time_point run_begin, run_end;
  SendRunOutcome outcome = SendRunOutcome::kFailed;
  TFrmDAzizud window(WorkingFolder(work.Path()), [&](TFrmDAzizud& frame) {
    run_begin = Ticking::now();
    RunContext run{frame.Form(), frame, *transport, clock, guids, opener, frame.Folder(), deployment};
    outcome = RunSend(run);
    run_end = Ticking::now();
  });

  std::vector<Ticking::time_point> ticks;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] { ticks.push_back(Ticking::now()); });
  ticker.start();

  auto* start_timer = window.findChild<QTimer*>(QStringLiteral("Timer2"));
  window.SetStartTimerInterval(100);
  // Connected after the window's own handler: runs once the tick's run has returned.
  QObject::connect(start_timer, &QTimer::timeout, [] { QTimer::singleShot(100, qApp, &QCoreApplication::quit); });
  window.ShowMainWindow();
  QApplication::exec();

  double largest_gap = 0;
  int ticks_during_run = 0;
  for (std::size_t i = 1; i < ticks.size(); ++i) {
    if (ticks[i] < run_begin || ticks[i - 1] > run_end) continue;
    largest_gap = std::max(largest_gap, Ms(ticks[i] - ticks[i - 1]));
    if (ticks[i] <= run_end) ++ticks_during_run;
  }
  std::printf("invoice %.1f MiB, relay %lld ms each way; run %.0f ms, status \"%s\" (outcome %d)\n",
              static_cast<double>(invoice.size()) / (1 << 20), static_cast<long long>(one_way.count()),
              Ms(run_end - run_begin), window.StatusText().c_str(), static_cast<int>(outcome));
  std::printf("UI thread during the run: %d ticks of a 10 ms timer, largest gap %.0f ms\n", ticks_during_run,
              largest_gap);
  return outcome == SendRunOutcome::kSent ? 0 : 1;
}
