/*
 * Installs dazizud-send.exe with its ini and working folders in a temporary folder and runs it
 * under wine. RunWhile spawns wine with its standard output and error on two pipes. It then polls
 * those pipes and a pidfd of the child until the child exits or the guard's deadline passes, while
 * an optional callback runs on its own thread. Paths stay Linux paths below the TempDir and become
 * Z: paths only where the Windows program reads them.
 */
#include "tests/support/wine_send.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "tests/support/standin_process.h"

extern char** environ;

namespace dazizud::testing {

namespace fs = std::filesystem;

namespace {

// Owns one descriptor and closes it on destruction or reset, so an early throw in RunWhile still
// closes the pipes and pidfd opened so far; it cannot be copied, so each descriptor is closed
// once.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// The pointers point into texts, which must outlive the array; the final null ends the argv or
// envp list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// This process's environment with the extra variables put over it.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& extra) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // The name is the text up to the first '='; a name listed in extra is dropped here and added
    // once below with its new value.
    if (!extra.contains(text.substr(0, text.find('=')))) environment.push_back(text);
  }
  for (const auto& [name, value] : extra) environment.push_back(name + "=" + value);
  return environment;
}

// Reads what is there; false once the pipe is closed.
bool ReadAvailable(int fd, std::string& out) {
  char buffer[8192];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) out.append(buffer, static_cast<std::size_t>(got));
  // End of file (0) and errors other than EINTR or EAGAIN both report the pipe closed; EINTR and
  // EAGAIN keep it open with nothing read.
  return got > 0 || (got < 0 && (errno == EINTR || errno == EAGAIN));
}

}  // namespace

// For example, /tmp/a/work becomes Z:\tmp\a\work.
std::string WindowsPathOf(const std::string& linux_path) {
  std::string path = "Z:" + linux_path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string WineStageVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    throw std::runtime_error(std::string(name) + " is not set: these tests run in the Windows stage, scripts/windows-test.sh");
  }
  return value;
}

WineSendInstallation::WineSendInstallation(const SendDeployment& deployment) {
  // A private prefix only: never the user's own ~/.wine.
  WineStageVariable("WINEPREFIX");
  dir_.MakeDir("bin");
  dir_.MakeDir("work");
  dir_.MakeDir("work/GonderilecekDAzizudlar");
  dir_.MakeDir("work/Faturalar");
  // The program reads dazizud.ini beside itself, so each installation has its own copy.
  fs::copy_file(WineStageVariable("DAZIZUD_SEND_WINDOWS_EXE"), dir_.File("bin/dazizud-send.exe"));
  Redeploy(deployment);
}

void WineSendInstallation::Redeploy(const SendDeployment& deployment) const {
  // An empty trusted_certificates selects the test CA's file.
  const std::string trusted =
      deployment.trusted_certificates.empty() ? TestCa::Get().CaFile() : deployment.trusted_certificates;
  dir_.Write("bin/dazizud.ini", "WorkingFolder=" + WindowsPathOf(dir_.File("work")) +
                                    "\r\nServiceEndpoint=" + deployment.endpoint +
                                    "\r\nTrustedCertificates=" + WindowsPathOf(trusted) +
                                    "\r\nConnectTimeout=" + std::to_string(deployment.connect_timeout) +
                                    "\r\nStallTimeout=" + std::to_string(deployment.stall_timeout) +
                                    "\r\nMaxResponseBytes=" + std::to_string(deployment.max_response_bytes) + "\r\n");
}

std::string WineSendInstallation::Work(const std::string& relative) const { return dir_.File("work/" + relative); }

void WineSendInstallation::Write(const std::string& relative, const std::string& bytes) const {
  dir_.Write("work/" + relative, bytes);
}

bool WineSendInstallation::Exists(const std::string& relative) const { return dir_.Exists("work/" + relative); }

std::string WineSendInstallation::Read(const std::string& relative) const { return dir_.Read("work/" + relative); }

std::vector<std::string> WineSendInstallation::Outbox() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Work("GonderilecekDAzizudlar"))) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no fixed order, so the names are sorted to compare reliably.
  std::sort(names.begin(), names.end());
  return names;
}

void WineSendInstallation::WriteAccount(const std::string& user, const std::string& password) const {
  Write("Velmora.ini", "user=" + user + "\r\npass=" + password + "\r\nvergino=" + kSenderTaxNumber +
                           "\r\ngondericimail=" + kSenderAlias + "\r\nlis=\r\n");
}

void WineSendInstallation::WriteReceiver(const std::string& invoice_number, const std::string& lookup_switch) const {
  Write("alicibilgileri.ini", std::string("vkntckn=") + kReceiverTaxNumber + "\r\nfaturano=" + invoice_number +
                                  "\r\nvknvarmi=" + lookup_switch + "\r\n");
}

std::vector<std::string> WineSendInstallation::Command() const { return {"wine", dir_.File("bin/dazizud-send.exe")}; }

WineResult WineSendInstallation::Run(const std::map<std::string, std::string>& extra_environment,
                                     std::chrono::seconds guard) const {
  return RunWhile({}, extra_environment, guard);
}

WineResult WineSendInstallation::RunWhile(const std::function<void(pid_t)>& during,
                                          const std::map<std::string, std::string>& extra_environment,
                                          std::chrono::seconds guard) const {
  int out_fds[2];
  int err_fds[2];
  // The original pipe ends close in the child on exec; the dup2 copies on 1 and 2 lack that flag,
  // so they are the child's only pipe ends.
  if (pipe2(out_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  Fd out_read(out_fds[0]);
  Fd out_write(out_fds[1]);
  if (pipe2(err_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  Fd err_read(err_fds[0]);
  Fd err_write(err_fds[1]);

  std::vector<std::string> args = Command();
  std::vector<std::string> environment = EnvironmentWith(extra_environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input reads from /dev/null, so the program gets end of file rather than the test's
  // own input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_write.get(), 1);
  posix_spawn_file_actions_adddup2(&actions, err_write.get(), 2);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, Pointers(args).data(),
                                  Pointers(environment).data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error(std::string("cannot start wine: ") + std::strerror(failed));
  // The parent drops its write ends so that the pipes report end of file once the child and
  // anything it started close theirs.
  out_write.reset();
  err_write.reset();
  // The pidfd becomes readable when wine exits, so one poll waits for exit and output together.
  Fd exited(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  if (exited.get() < 0) throw std::runtime_error("pidfd_open failed");
  std::thread beside;
  // Without a callback no thread starts and beside is not joinable.
  if (during) beside = std::thread(during, pid);

  WineResult result;
  const auto deadline = std::chrono::steady_clock::now() + guard;
  bool out_open = true;
  bool err_open = true;
  for (bool running = true; running;) {
    // A closed pipe is replaced by -1, which poll skips.
    pollfd fds[3] = {{exited.get(), POLLIN, 0}, {out_open ? out_read.get() : -1, POLLIN, 0},
                     {err_open ? err_read.get() : -1, POLLIN, 0}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The timeout is the time left until one fixed deadline, clamped at zero so that a passed
    // deadline returns at once.
    const int ready = poll(fds, 3, static_cast<int>(std::max<long long>(0, left.count())));
    if (ready < 0 && errno == EINTR) continue;
    // Nothing ready before the deadline means the run hung: it is killed, and exit_status stays
    // -1.
    if (ready == 0) {
      result.hung = true;
      kill(pid, SIGKILL);
      break;
    }
    if (fds[1].revents != 0) out_open = ReadAvailable(out_read.get(), result.out);
    if (fds[2].revents != 0) err_open = ReadAvailable(err_read.get(), result.err);
    if (fds[0].revents != 0) running = false;
  }
  // The thread is joined before the child is reaped, so the pid cannot be reused while during
  // still uses it.
  if (beside.joinable()) beside.join();
  int status = 0;
  // waitpid reaps the child, retrying when a signal interrupts it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program the run started (the tool, the PDF viewer) may hold the pipes open: only what
  // is there now is read.
  for (pollfd fd{out_read.get(), POLLIN, 0}; out_open && poll(&fd, 1, 0) > 0;) out_open = ReadAvailable(out_read.get(), result.out);
  for (pollfd fd{err_read.get(), POLLIN, 0}; err_open && poll(&fd, 1, 0) > 0;) err_open = ReadAvailable(err_read.get(), result.err);
  // Only a normal exit sets exit_status; death by a signal, the guard's kill included, leaves -1.
  if (!result.hung && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  return result;
}

}  // namespace dazizud::testing
