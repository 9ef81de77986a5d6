// dazizud-send.exe installed in a fresh temporary folder and run under wine as a process, for
// Linux tests and benchmarks of the Windows program against the Linux stand-in. The Windows
// program sees the folder through wine's Z: drive (Z:\tmp\...), reads dazizud.ini beside
// itself and works in the folder's work\.
//
// wine runs in the prefix the environment names (WINEPREFIX and the locale and zone of
// scripts/windows-test.sh, which also keeps its wineserver warm): every run inherits this
// process's environment. DAZIZUD_SEND_WINDOWS_EXE names the executable.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/send_installation.h"
#include "tests/support/temp_dir.h"

namespace dazizud::testing {

// A Linux path as a Windows program under wine sees it: "Z:" and backslashes.
std::string WindowsPathOf(const std::string& linux_path);

// The value of a variable the Windows stage sets; raises std::runtime_error naming it (and
// scripts/windows-test.sh) when it is missing.
std::string WineStageVariable(const char* name);

// How a run under wine ended.
struct WineResult {
  int exit_status = -1;  // the Windows program's exit code; -1 when it did not end by itself
  bool hung = false;     // still running at the guard's end (it was then killed)
  std::string out;       // standard output: the status and the error box
  std::string err;       // standard error (wine's own complaints land here too)
};

class WineSendInstallation {
 public:
  explicit WineSendInstallation(const SendDeployment& deployment);

  // Rewrites dazizud.ini beside the program (Windows paths, the test CA by default).
  void Redeploy(const SendDeployment& deployment) const;

  // Linux paths and files below the working folder.
  std::string Work(const std::string& relative) const;
  void Write(const std::string& relative, const std::string& bytes) const;
  bool Exists(const std::string& relative) const;
  std::string Read(const std::string& relative) const;
  std::vector<std::string> Outbox() const;  // names of the regular files in the outbox, sorted

  void WriteAccount(const std::string& user, const std::string& password) const;
  void WriteReceiver(const std::string& invoice_number, const std::string& lookup_switch) const;

  // Runs `wine dazizud-send.exe` to its end with extra environment variables; killed after
  // guard.
  WineResult Run(const std::map<std::string, std::string>& extra_environment = {},
                 std::chrono::seconds guard = std::chrono::seconds(90)) const;

  // The same, with during(pid) called on a thread of its own once wine has started (to
  // start a second run while this one holds the working folder, or to kill it). The result
  // is returned when both have ended; the pid names the process all that time.
  WineResult RunWhile(const std::function<void(pid_t)>& during,
                      const std::map<std::string, std::string>& extra_environment = {},
                      std::chrono::seconds guard = std::chrono::seconds(90)) const;

  // The command line that runs the program (for benchmarks that start it themselves), and
  // the installation's own folder.
  std::vector<std::string> Command() const;
  const TempDir& Folder() const { return dir_; }

 private:
  TempDir dir_;
};

}  // namespace dazizud::testing
