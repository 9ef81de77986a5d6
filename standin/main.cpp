// dazizud-standin: a stand-in for the e-invoice integrator's SOAP service, for tests, demos
// and benchmarks. See README.md beside this file.
#include <libxml/parser.h>
#include <signal.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "standin/config.h"
#include "standin/fault_rules.h"
#include "standin/request_log.h"
#include "standin/server.h"
#include "standin/service.h"

namespace {

constexpr const char* kUsage =
    "usage: dazizud-standin --config FILE [--cert PEM --key PEM | --plain] [--listen 127.0.0.1]\n"
    "                       [--port 0] [--store DIR] [--log FILE] [--control FILE] [--today yyyy-mm-dd]\n";

constexpr const char* kHelp =
    "A stand-in for the e-invoice integrator's SOAP service, for tests, demos and benchmarks.\n"
    "Prints \"READY port=<n>\" once it listens; stops on SIGTERM or SIGINT.\n"
    "\n"
    "  --config FILE     accounts and registered receivers\n"
    "  --cert PEM        certificate chain, leaf first (HTTPS)\n"
    "  --key PEM         private key of the certificate\n"
    "  --plain           plain HTTP instead of HTTPS\n"
    "  --listen ADDRESS  address to listen on (127.0.0.1)\n"
    "  --port N          port to listen on; 0 picks a free one (0)\n"
    "  --store DIR       keeps accepted documents (accepted.tsv) and counts every\n"
    "                    submission that arrives (submissions.tsv)\n"
    "  --log FILE        every request as it arrived\n"
    "  --control FILE    fault injection rules, read again for every request\n"
    "  --today DATE      the day taken as today (yyyy-mm-dd)\n"
    "  --help            this text\n";

// Reads the whole file as raw bytes; it returns false only when the file cannot be opened.
bool ReadFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *text = content.str();
  return true;
}

}  // namespace

// Exit codes are 2 for usage errors and 1 when the configuration cannot be read or parsed or
// starting the service throws. A clean stop after a signal, or --help, gives 0.
int main(int argc, char** argv) {
  using namespace dazizud::standin;
  ServerOptions options;
  std::string config_file, store, log_file, control_file, today;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Consumes the argument after the current flag by advancing i; a flag given last, with nothing
    // after it, ends the process with code 2.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "dazizud-standin: " << arg << " needs a value\n" << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--help") {
      std::cout << kUsage << '\n' << kHelp;
      return 0;
    }
    if (arg == "--config") config_file = value();
    else if (arg == "--cert") options.certificate_file = value();
    else if (arg == "--key") options.key_file = value();
    else if (arg == "--plain") options.tls = false;
    else if (arg == "--listen") options.listen = value();
    else if (arg == "--port") options.port = static_cast<unsigned short>(std::stoi(value()));
    else if (arg == "--store") store = value();
    else if (arg == "--log") log_file = value();
    else if (arg == "--control") control_file = value();
    else if (arg == "--today") today = value();
    else {
      std::cerr << "dazizud-standin: unknown argument " << arg << '\n' << kUsage;
      return 2;
    }
  }
  // Certificate and key are required only with TLS, which stays on unless --plain turns it off.
  if (config_file.empty() || (options.tls && (options.certificate_file.empty() || options.key_file.empty()))) {
    std::cerr << kUsage;
    return 2;
  }
  std::string config_text, error;
  Config config;
  if (!ReadFile(config_file, &config_text)) {
    std::cerr << "dazizud-standin: cannot read " << config_file << '\n';
    return 1;
  }
  if (!ParseConfig(config_text, &config, &error)) {
    std::cerr << "dazizud-standin: " << config_file << ": " << error << '\n';
    return 1;
  }

  // Every thread started from here on inherits the blocked signals, so only sigwait below
  // sees SIGTERM and SIGINT; a vanished client must never kill the process through SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // libxml2 is initialised once here, before any thread that may parse XML exists, and cleaned up
  // only after the server has stopped.
  xmlInitParser();

  // Locals are destroyed in reverse order, so the Server, which holds references to the service,
  // log and fault rules, goes before them.
  try {
    Service service(std::move(config), store, today);
    RequestLog log(log_file);
    FaultControl faults(control_file);
    Server server(options, service, log, faults);
    server.Start();
    // std::endl flushes, so a process watching stdout sees the READY line at once. With --port 0,
    // Port reports the port the system picked.
    std::cout << "READY port=" << server.Port() << std::endl;
    int received = 0;
    // Blocks until SIGTERM or SIGINT arrives; because both are blocked, they are taken here
    // instead of ending the process.
    sigwait(&stop_signals, &received);
    server.Stop();
  } catch (const std::exception& e) {
    std::cerr << "dazizud-standin: " << e.what() << '\n';
    return 1;
  }
  xmlCleanupParser();
  return 0;
}
