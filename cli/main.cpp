// dazizud-send: the send run without a window, for headless point-of-sale machines and
// scripts. Reads the same deployment file and settings file as the window, runs at once,
// prints the final status and the error box, and tells the outcome by its exit status.
#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "cli/console.h"
#include "files/deployment_settings.h"
#include "files/working_folder.h"
#include "platform/desktop_opener.h"
#include "platform/install_folders.h"
#include "platform/random_guid.h"
#include "platform/stop_signals.h"
#include "platform/system_clock.h"
#include "run/run_context.h"
#include "run/send_run.h"
#include "run/sender_settings.h"
#include "run/text_display.h"
#include "run/transport_for_deployment.h"

namespace dazizud {
namespace {

constexpr int kExitSent = 0;
constexpr int kExitRejected = 1;
constexpr int kExitNoDocument = 2;
constexpr int kExitFailed = 3;
constexpr int kExitBusy = 4;

constexpr const char* kHelp =
    "Usage: dazizud-send [--help | --version]\n"
    "\n"
    "Sends the first invoice document of the outbox in the working folder to the\n"
    "e-invoice integrator, stores the issued PDF and deletes the sent document: the\n"
    "send run of the DAzizud status window, without a window and without waiting.\n"
    "\n"
    "The working folder, the integrator and the time-outs come from dazizud.ini beside\n"
    "this program, else {system_file}, else the built-in defaults. The\n"
    "account comes from Velmora.ini and the receiver from alicibilgileri.ini in the\n"
    "working folder.\n"
    "\n"
    "Prints the final status on the first line and the error box's text below it.\n"
    "\n"
    "One run at a time per working folder: a run holds the lock file dazizud.lock there\n"
    "until it ends. Every submission is recorded in dazizud-journal.txt in the working\n"
    "folder, so that an invoice whose answer was lost is looked up at the integrator\n"
    "before it could be submitted a second time.\n"
    "\n"
    "{stop} end the run cleanly: the exchange in progress stops, the\n"
    "status is printed, and the document stays unless its invoice was finished.\n"
    "\n"
    "Exit status:\n"
    "  0  sent: \"Gönderim başarılı. Dosya indirildi.\" (also when the invoice had been\n"
    "     sent earlier and its PDF was fetched now)\n"
    "  1  the integrator rejected the submission\n"
    "  2  no document to send in the outbox\n"
    "  3  any other failure, a stop by {stop} among them\n"
    "  4  another send run holds the working folder: nothing was read, sent or changed\n"
    "     (\"Başka bir gönderim sürüyor. Lütfen bekleyiniz.\")\n"
    "\n"
    "The manual page dazizud-send(1) tells the working folder, the deployment file and\n"
    "the outcomes in full.\n";

// The help with the system's own words in place of its placeholders.
std::string HelpText() {
  std::string help = kHelp;
  const ConsoleWords& words = SystemConsoleWords();
  for (const auto& [placeholder, value] : {std::pair<std::string_view, std::string_view>{"{system_file}", words.system_deployment_file},
                                           std::pair<std::string_view, std::string_view>{"{stop}", words.stop_requests}}) {
    for (std::size_t at = help.find(placeholder); at != std::string::npos; at = help.find(placeholder, at + value.size())) {
      help.replace(at, placeholder.size(), value);
    }
  }
  return help;
}

int ExitStatus(SendRunOutcome outcome) {
  switch (outcome) {
    case SendRunOutcome::kSent:
      return kExitSent;
    case SendRunOutcome::kRejected:
      return kExitRejected;
    case SendRunOutcome::kNoDocument:
      return kExitNoDocument;
    case SendRunOutcome::kFailed:
      return kExitFailed;
    case SendRunOutcome::kBusy:
      return kExitBusy;
  }
  return kExitFailed;
}

void Print(const TextDisplay& display) {
  std::string out = display.Status() + "\n" + display.ErrorText();
  if (out.back() != '\n') out += '\n';
  WriteConsoleText(stdout, out);
}

// The transport of the run in progress, for the stop request's handler.
std::atomic<SoapTransport*> running_transport{nullptr};

void AbortRunningExchange(void*) {
  if (SoapTransport* transport = running_transport.load()) transport->Abort();
}

int Run() {
  CallOnStopRequest(&AbortRunningExchange, nullptr);
  const DeploymentSettings deployment = LoadDeploymentSettings(ExecutableFolder());
  const WorkingFolder folder(deployment.WorkingFolder);
  SenderState form;
  ReadSenderSettings(folder, form);  // no logo: there is no window to show it

  TextDisplay display;
  const std::unique_ptr<SoapTransport> transport = NewTransportFor(deployment);
  // A stop request ends the exchange in progress (or the next one), which fails as aborted; the run then
  // ends through its catch-all, removes its temporaries and prints its status.
  running_transport.store(transport.get());
  SystemClock clock;
  RandomGuidSource guids;
  DesktopShellOpener opener;
  RunContext run{form, display, *transport, clock, guids, opener, folder, deployment};
  const SendRunOutcome outcome = RunSend(run);
  running_transport.store(nullptr);  // a late stop request finds nothing to abort
  Print(display);
  return ExitStatus(outcome);
}

}  // namespace
}  // namespace dazizud

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    dazizud::WriteConsoleText(stdout, dazizud::HelpText());
    return dazizud::kExitSent;
  }
  if (argc == 2 && std::string(argv[1]) == "--version") {
    dazizud::WriteConsoleText(stdout, "dazizud-send " DAZIZUD_VERSION "\n");
    return dazizud::kExitSent;
  }
  if (argc != 1) {
    dazizud::WriteConsoleText(stderr, "dazizud-send takes no arguments besides --help and --version\n");
    return dazizud::kExitFailed;
  }
  try {
    return dazizud::Run();
  } catch (const std::exception& failure) {
    // The deployment file or the settings file could not be read: no run took place.
    dazizud::WriteConsoleText(stderr, std::string("dazizud-send: ") + failure.what() + "\n");
    return dazizud::kExitFailed;
  }
}
