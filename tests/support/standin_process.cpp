#include "tests/support/standin_process.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "tests/support/child_process.h"
#include "tests/support/standin_files.h"
#include "tests/support/temp_dir.h"

#ifndef DAZIZUD_STANDIN_PATH
#error "DAZIZUD_STANDIN_PATH must name the built dazizud-standin"
#endif

namespace dazizud::testing {

struct StandinProcess::Impl {
  TempDir dir;
  bool tls = true;
  std::optional<ChildProcess> child;
  int port = 0;
  int exit_status = -1;
  std::mutex mutex;
  // Raised on every control write, so each written control file differs from the previous one even
  // when its rules do not.
  int generation = 0;
  std::vector<std::pair<std::string, std::string>> faults;  // operation, fault text

  std::string Log() const { return dir.File("requests.log"); }
  std::string Control() const { return dir.File("control"); }
  std::string Store() const { return dir.File("store"); }

  // Written whole and renamed into place, so the stand-in never reads half a file.
  void WriteControl() {
    std::string text = "generation " + std::to_string(++generation) + "\n";
    // One line per rule, in the order SetFault left them.
    for (const auto& [operation, rule] : faults) text += operation + " " + rule + "\n";
    dir.Write("control.tmp", text);
    std::filesystem::rename(dir.File("control.tmp"), Control());
  }
};

StandinProcess::StandinProcess(StandinOptions options) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.tls = options.tls;
  // Every file exists before the child starts, since its arguments name them; the control file
  // begins at generation 1 with no rules.
  d.dir.Write("standin.ini", options.config_text.empty() ? DefaultStandinConfig() : options.config_text);
  d.dir.MakeDir("store");
  d.dir.Write("requests.log", "");
  d.WriteControl();

  // Port 0 leaves the choice to the system; the port actually bound is read back from the READY
  // line.
  std::vector<std::string> args = {"--config", d.dir.File("standin.ini"), "--listen", "127.0.0.1", "--port", "0",
                                   "--store",  d.Store(),                 "--log",    d.Log(),     "--control", d.Control()};
  if (options.tls) {
    const TestCa& ca = TestCa::Get();
    args.insert(args.end(), {"--cert", ca.CertFile(options.certificate), "--key", ca.KeyFile(options.certificate)});
  } else {
    args.push_back("--plain");
  }
  if (!options.today.empty()) args.insert(args.end(), {"--today", options.today});
  // Standard error stays ours, so what the stand-in says about a failure shows in the test.
  d.child.emplace(ChildSpec{.program = DAZIZUD_STANDIN_PATH,
                            .args = args,
                            .input_file = "",
                            .output = ChildStream::kPipe,
                            .error = ChildStream::kInherit});
  // The READY line comes once the socket listens; end of file means the stand-in died.
  const std::string line = d.child->ReadOutputLine().value_or("");
  d.child->CloseOutput();
  // A missing or malformed READY line, such as an empty one at end of output, reaps the child
  // before throwing, because the destructor does not run when a constructor throws.
  if (std::sscanf(line.c_str(), "READY port=%d", &d.port) != 1) {
    d.child->Reap();
    d.child.reset();
    throw std::runtime_error("dazizud-standin did not start (" + line + ")");
  }
}

StandinProcess::~StandinProcess() { Stop(); }

int StandinProcess::Stop() {
  // A second call returns the stored status without signalling again.
  if (!impl_->child) return impl_->exit_status;
  impl_->child->Signal(SIGTERM);
  const ChildEnd end = impl_->child->Reap();
  impl_->child.reset();
  // Death by a signal is reported in shell style: being killed by SIGTERM (15) gives 143.
  impl_->exit_status = end.signal == 0 ? end.exit_status : 128 + end.signal;
  return impl_->exit_status;
}

int StandinProcess::Port() const { return impl_->port; }

std::string StandinProcess::Endpoint() const {
  return std::string(impl_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port) +
         "/DAzizudEDM/DAzizudEDM.svc";
}

void StandinProcess::SetFault(const std::string& operation, const std::string& fault) {
  std::lock_guard lock(impl_->mutex);
  auto& faults = impl_->faults;
  // Any earlier rule for the operation is removed and the new one goes last, so each operation
  // holds at most one rule.
  std::erase_if(faults, [&](const auto& f) { return f.first == operation; });
  faults.emplace_back(operation, fault);
  impl_->WriteControl();
}

void StandinProcess::ClearFaults() {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.clear();
  impl_->WriteControl();
}

// Each call reads and parses the whole log again, so the result holds every request logged so far.
std::vector<LoggedRequest> StandinProcess::Requests() const { return ParseRequestLog(ReadWholeFile(impl_->Log())); }

int StandinProcess::ConnectionsAccepted() const { return CountConnections(ReadWholeFile(impl_->Log())); }

std::map<std::string, std::string> StandinProcess::AcceptedInvoices() const {
  return ParseAcceptedInvoices(ReadWholeFile(impl_->Store() + "/accepted.tsv"));
}

std::string StandinProcess::StoreFolder() const { return impl_->Store(); }

std::vector<Submission> StandinProcess::Submissions() const {
  return ParseSubmissions(ReadWholeFile(impl_->Store() + "/submissions.tsv"));
}

int StandinProcess::SubmissionsOf(const std::string& uuid) const { return CountSubmissionsOf(Submissions(), uuid); }

}  // namespace dazizud::testing
