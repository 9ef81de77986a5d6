// dazizud-send installed in a fresh temporary folder for tests of the real program: a copy of
// the executable beside its own dazizud.ini, a working folder with the demo account, and a
// desktop opener on PATH that only records what it was asked to open.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace dazizud::testing {

struct SendDeployment {
  std::string endpoint;              // the integrator, e.g. StandinProcess::Endpoint()
  std::string trusted_certificates;  // empty: the test CA
  long connect_timeout = 2;
  long stall_timeout = 2;
  std::uint64_t max_response_bytes = 1 << 20;

  static SendDeployment For(std::string endpoint) {
    SendDeployment deployment;
    deployment.endpoint = std::move(endpoint);
    return deployment;
  }
};

// How a run of dazizud-send ended.
struct SendResult {
  int exit_status = -1;  // the exit code; -1 when ended by a signal or not ended
  int signal = 0;        // the signal that ended it, 0 when it exited
  bool hung = false;     // still running at the guard's end (it was then killed)
  std::string output;    // standard output and standard error, in the order written
};

class SendInstallation {
 public:
  explicit SendInstallation(const SendDeployment& deployment);

  // Rewrites the program's dazizud.ini: the next run talks to another endpoint or waits
  // differently, on the same working folder.
  void Redeploy(const SendDeployment& deployment) const;

  // Paths below the working folder.
  std::string Work(const std::string& relative) const;
  void Write(const std::string& relative, const std::string& bytes) const;
  bool Exists(const std::string& relative) const;
  std::string Read(const std::string& relative) const;
  // Names of the regular files in the outbox.
  std::vector<std::string> Outbox() const;

  // Velmora.ini with the stand-in's demo account; alicibilgileri.ini with the given values.
  void WriteAccount(const std::string& user, const std::string& password) const;
  void WriteReceiver(const std::string& invoice_number, const std::string& lookup_switch) const;

  // Runs dazizud-send to its end. When it is still running after guard, it is killed and the
  // result says hung.
  SendResult Run(std::chrono::seconds guard = std::chrono::seconds(60)) const;

  // The same, with during(pid) called on a thread of its own once the program has started
  // (to send it a signal, or to start a second run while this one holds the working
  // folder). The result is returned when both the program and during have ended.
  SendResult RunWhile(const std::function<void(pid_t)>& during, std::chrono::seconds guard = std::chrono::seconds(60)) const;

  // Starts dazizud-send with its output discarded; the caller waits for it or ends it.
  ChildProcess Start() const;

  // The installed executable and the environment every run gets (for callers that start
  // it themselves, e.g. to measure it).
  std::string Executable() const;
  std::vector<std::string> Environment() const;

 private:
  ChildSpec Spec() const;  // the program with its environment, input and output discarded

  TempDir dir_;
};

}  // namespace dazizud::testing
