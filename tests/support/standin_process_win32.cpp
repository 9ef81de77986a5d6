// The stand-in for the Windows tests under wine. The stand-in is a Linux program, which a
// Windows process cannot start and stop; dazizud-standin-launcher (started by
// scripts/windows-test.sh, its port in DAZIZUD_STANDIN_LAUNCHER) does it for us over a
// loopback connection, one stand-in per connection, stopped when the connection closes.
// The stand-in's files are read through wine's Z: drive, which shows the Linux root.
#include <stdexcept>

#include "tests/support/launcher_connection_win32.h"
#include "tests/support/standin_files.h"
#include "tests/support/standin_process.h"

namespace dazizud::testing {
namespace {

// A Linux path as this process sees it.
std::string FromLinux(const std::string& path) { return "Z:" + path; }

}  // namespace

const TestCa& TestCa::Get() {
  static const TestCa ca;
  return ca;
}

std::string TestCa::Folder() const { return FromLinux(RequiredEnvironment("DAZIZUD_TEST_CA")); }
std::string TestCa::CaFile() const { return Folder() + "/ca.pem"; }
std::string TestCa::CertFile(const std::string& name) const { return Folder() + "/" + name + ".pem"; }
std::string TestCa::KeyFile(const std::string& name) const { return Folder() + "/" + name + ".key"; }

struct StandinProcess::Impl {
  LauncherConnection launcher;
  bool tls = true;
  int port = 0;
  int exit_status = -1;
  std::string folder;  // as this process sees it
};

StandinProcess::StandinProcess(StandinOptions options) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.tls = options.tls;
  const std::string config = options.config_text.empty() ? DefaultStandinConfig() : options.config_text;
  d.launcher.Send("start " + options.certificate + " " + (options.tls ? "1" : "0") + " " +
                  (options.today.empty() ? "-" : options.today) + " " + std::to_string(config.size()) + "\n" + config);
  const std::string ready = d.launcher.ReadLine();
  const size_t space = ready.find(' ', 6);
  if (ready.rfind("ready ", 0) != 0 || space == std::string::npos) {
    throw std::runtime_error("dazizud-standin did not start (" + ready + ")");
  }
  d.port = std::stoi(ready.substr(6, space - 6));
  d.folder = FromLinux(ready.substr(space + 1));
}

StandinProcess::~StandinProcess() = default;

int StandinProcess::Stop() {
  if (impl_->exit_status < 0) impl_->exit_status = std::stoi(impl_->launcher.Ask("stop", "stopped "));
  return impl_->exit_status;
}

int StandinProcess::Port() const { return impl_->port; }

std::string StandinProcess::Endpoint() const {
  return std::string(impl_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port) +
         "/DAzizudEDM/DAzizudEDM.svc";
}

void StandinProcess::SetFault(const std::string& operation, const std::string& fault) {
  impl_->launcher.Ask("fault " + operation + " " + fault, "ok");
}

void StandinProcess::ClearFaults() { impl_->launcher.Ask("clear", "ok"); }

std::vector<LoggedRequest> StandinProcess::Requests() const {
  return ParseRequestLog(ReadWholeFile(impl_->folder + "/requests.log"));
}

int StandinProcess::ConnectionsAccepted() const {
  return CountConnections(ReadWholeFile(impl_->folder + "/requests.log"));
}

std::map<std::string, std::string> StandinProcess::AcceptedInvoices() const {
  return ParseAcceptedInvoices(ReadWholeFile(impl_->folder + "/store/accepted.tsv"));
}

std::string StandinProcess::StoreFolder() const { return impl_->folder + "/store"; }

std::vector<Submission> StandinProcess::Submissions() const {
  return ParseSubmissions(ReadWholeFile(impl_->folder + "/store/submissions.tsv"));
}

int StandinProcess::SubmissionsOf(const std::string& uuid) const { return CountSubmissionsOf(Submissions(), uuid); }

}  // namespace dazizud::testing
