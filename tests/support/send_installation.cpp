#include "tests/support/send_installation.h"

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

namespace dazizud::testing {

namespace fs = std::filesystem;

namespace {

// Owns a file descriptor.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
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

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

pid_t Spawn(const std::string& program, std::vector<std::string> environment, int output_fd) {
  std::vector<std::string> args{program};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (output_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output_fd, 1);
    posix_spawn_file_actions_adddup2(&actions, output_fd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, Pointers(args).data(),
                                 Pointers(environment).data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(failed));
  return pid;
}

void ReadAvailable(int fd, std::string& out, bool& open) {
  char buffer[8192];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) {
    out.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    open = false;
  }
}

}  // namespace

SendInstallation::SendInstallation(const SendDeployment& deployment) {
  dir_.MakeDir("bin");
  dir_.MakeDir("fakebin");
  dir_.MakeDir("work");
  dir_.MakeDir("work/GonderilecekDAzizudlar");
  dir_.MakeDir("work/Faturalar");
  // The program reads dazizud.ini beside itself, so each installation needs its own file;
  // a hard link spares copying the executable where the folders share a file system.
  std::error_code linked;
  fs::create_hard_link(DAZIZUD_SEND_PATH, dir_.File("bin/dazizud-send"), linked);
  if (linked) fs::copy_file(DAZIZUD_SEND_PATH, dir_.File("bin/dazizud-send"));
  Redeploy(deployment);
  // The desktop opener only records: a test never opens a real viewer.
  dir_.Write("fakebin/xdg-open", "#!/bin/sh\necho \"$*\" >> '" + dir_.File("opened.txt") + "'\n");
  fs::permissions(dir_.File("fakebin/xdg-open"), fs::perms::owner_all);
}

void SendInstallation::Redeploy(const SendDeployment& deployment) const {
  const std::string trusted =
      deployment.trusted_certificates.empty() ? TestCa::Get().CaFile() : deployment.trusted_certificates;
  dir_.Write("bin/dazizud.ini", "WorkingFolder=" + dir_.File("work") + "\nServiceEndpoint=" + deployment.endpoint +
                                    "\nTrustedCertificates=" + trusted +
                                    "\nConnectTimeout=" + std::to_string(deployment.connect_timeout) +
                                    "\nStallTimeout=" + std::to_string(deployment.stall_timeout) +
                                    "\nMaxResponseBytes=" + std::to_string(deployment.max_response_bytes) + "\n");
}

std::string SendInstallation::Work(const std::string& relative) const { return dir_.File("work/" + relative); }

void SendInstallation::Write(const std::string& relative, const std::string& bytes) const {
  dir_.Write("work/" + relative, bytes);
}

bool SendInstallation::Exists(const std::string& relative) const { return dir_.Exists("work/" + relative); }

std::string SendInstallation::Read(const std::string& relative) const { return dir_.Read("work/" + relative); }

std::vector<std::string> SendInstallation::Outbox() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Work("GonderilecekDAzizudlar"))) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void SendInstallation::WriteAccount(const std::string& user, const std::string& password) const {
  Write("Velmora.ini", "user=" + user + "\r\npass=" + password + "\r\nvergino=" + kSenderTaxNumber +
                           "\r\ngondericimail=" + kSenderAlias + "\r\nlis=\r\n");
}

void SendInstallation::WriteReceiver(const std::string& invoice_number, const std::string& lookup_switch) const {
  Write("alicibilgileri.ini", std::string("vkntckn=") + kReceiverTaxNumber + "\r\nfaturano=" + invoice_number +
                                  "\r\nvknvarmi=" + lookup_switch + "\r\n");
}

std::vector<std::string> SendInstallation::Environment() const {
  std::vector<std::string> environment{"PATH=" + dir_.File("fakebin") + ":/usr/bin:/bin", "HOME=" + dir_.Path(),
                                       "LC_ALL=C.UTF-8"};
  // A sanitizer build's child reports under the same options as the test.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  }
  return environment;
}

SendResult SendInstallation::Run(std::chrono::seconds guard) const { return RunWhile({}, guard); }

SendResult SendInstallation::RunWhile(const std::function<void(pid_t)>& during, std::chrono::seconds guard) const {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  Fd read_end(pipe_fds[0]);
  Fd write_end(pipe_fds[1]);
  const pid_t pid = Spawn(dir_.File("bin/dazizud-send"), Environment(), write_end.get());
  write_end.reset();
  Fd exited(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  if (exited.get() < 0) throw std::runtime_error("pidfd_open failed");
  // The child is reaped only after during has ended, so its pid names it all that time.
  std::thread beside;
  if (during) beside = std::thread(during, pid);

  SendResult result;
  const auto deadline = std::chrono::steady_clock::now() + guard;
  bool open = true;
  bool running = true;
  while (running) {
    pollfd fds[2] = {{exited.get(), POLLIN, 0}, {open ? read_end.get() : -1, POLLIN, 0}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int ready = poll(fds, 2, static_cast<int>(std::max<long long>(0, left.count())));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      result.hung = true;
      kill(pid, SIGKILL);
      break;
    }
    if (fds[1].revents != 0) ReadAvailable(read_end.get(), result.output, open);
    if (fds[0].revents != 0) running = false;
  }
  if (beside.joinable()) beside.join();
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // What the program wrote before it ended is in the pipe; a detached child it started may
  // hold the pipe open, so only what is there now is read.
  for (pollfd fd{read_end.get(), POLLIN, 0}; open && poll(&fd, 1, 0) > 0;) ReadAvailable(read_end.get(), result.output, open);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

bool WaitForExit(pid_t pid, int timeout_ms) {
  Fd exited(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  if (exited.get() < 0) throw std::runtime_error("pidfd_open failed");
  pollfd fd{exited.get(), POLLIN, 0};
  int ready = 0;
  while ((ready = poll(&fd, 1, timeout_ms)) < 0 && errno == EINTR) {
  }
  if (ready == 0) return false;
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return true;
}

std::string SendInstallation::Executable() const { return dir_.File("bin/dazizud-send"); }

pid_t SendInstallation::Start() const { return Spawn(dir_.File("bin/dazizud-send"), Environment(), -1); }

}  // namespace dazizud::testing
