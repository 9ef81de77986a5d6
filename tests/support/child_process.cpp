/*
 * ChildProcess starts a program with posix_spawn, routing standard input, output and error as its
 * ChildSpec asks, and opens a pidfd so that the child's end can be polled with a time limit
 * together with its pipes. Collect and ReadOutputLine drain the pipe read ends, and Reap waits
 * with wait4 and records the status and the resource usage. pid_ above 0 marks a child not yet
 * reaped: the destructor kills and reaps such a child, and Reap refuses to run once pid_ is -1.
 * RunChild puts these together to run a program to its end with both streams captured.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace dazizud::testing {

namespace {

// The error number is passed in, because posix_spawn returns its error rather than setting errno,
// and errno may change before the message is built.
[[noreturn]] void Fail(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + std::strerror(error));
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The pointers point into texts, which must outlive their use and stay unchanged; the final null
// ends the list as exec expects.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The file actions of posix_spawn, released however the start goes.
class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Sets up one output stream (1 or 2) of the child; returns the read end of its pipe, or -1.
int RouteOutput(SpawnActions& actions, int target, ChildStream stream, const std::string& file, int& write_end) {
  switch (stream) {
    case ChildStream::kInherit:
      return -1;
    case ChildStream::kDiscard:
      posix_spawn_file_actions_addopen(actions.get(), target, "/dev/null", O_WRONLY, 0);
      return -1;
    case ChildStream::kFile:
      posix_spawn_file_actions_addopen(actions.get(), target, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      return -1;
    case ChildStream::kLikeOutput:
      posix_spawn_file_actions_adddup2(actions.get(), 1, target);
      return -1;
    case ChildStream::kPipe: {
      int fds[2];
      // Both pipe ends are close-on-exec; the dup2 in the child gives the target descriptor a copy
      // without that flag.
      if (pipe2(fds, O_CLOEXEC) != 0) Fail("pipe", errno);
      posix_spawn_file_actions_adddup2(actions.get(), fds[1], target);
      write_end = fds[1];
      return fds[0];
    }
  }
  return -1;
}

// Reads what one pipe holds now; closes it at its end.
void ReadAvailable(int& fd, std::string& sink) {
  char buffer[8192];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) {
    sink.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    CloseFd(fd);
  }
}

// An interrupted poll is retried with only the time left; a timeout of 0 or -1 is kept as it is.
int PollRetrying(pollfd* fds, nfds_t count, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const int ready = poll(fds, count, timeout_ms);
    if (ready >= 0 || errno != EINTR) return ready;
    if (timeout_ms > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      timeout_ms = static_cast<int>(std::max<long long>(0, left.count()));
    }
  }
}

}  // namespace

ChildProcess::ChildProcess(const ChildSpec& spec) {
  std::vector<std::string> argv{spec.program};
  argv.insert(argv.end(), spec.args.begin(), spec.args.end());
  // An absent environment yields an empty list, which is used only when spec.environment is set;
  // otherwise the child gets our environ.
  std::vector<std::string> environment = spec.environment.value_or(std::vector<std::string>{});

  SpawnActions actions;
  if (!spec.input_file.empty()) posix_spawn_file_actions_addopen(actions.get(), 0, spec.input_file.c_str(), O_RDONLY, 0);
  int output_write = -1;
  int error_write = -1;
  output_fd_ = RouteOutput(actions, 1, spec.output, spec.output_file, output_write);
  error_fd_ = RouteOutput(actions, 2, spec.error, spec.error_file, error_write);
  // The chdir runs after the opens above, so relative input and output file paths are taken from
  // our folder, not the child's.
  if (!spec.working_folder.empty()) posix_spawn_file_actions_addchdir_np(actions.get(), spec.working_folder.c_str());
  // The temporary pointer vectors live until the end of this statement, which covers the
  // posix_spawn call.
  const int failed = posix_spawn(&pid_, spec.program.c_str(), actions.get(), nullptr, Pointers(argv).data(),
                                 spec.environment ? Pointers(environment).data() : environ);
  // Our copies of the write ends are closed, so the read ends see end of stream once the child and
  // everything it started have closed theirs.
  CloseFd(output_write);
  CloseFd(error_write);
  if (failed != 0) {
    CloseFd(output_fd_);
    CloseFd(error_fd_);
    // With pid_ at -1, nothing later tries to kill or reap a child that never started.
    pid_ = -1;
    Fail("cannot start " + spec.program, failed);
  }
  // A descriptor that becomes readable when the child ends lets a wait have a time limit
  // and be polled together with the child's output.
  ended_fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  if (ended_fd_ < 0) {
    const int error = errno;
    // The constructor throws next, so no destructor runs; Kill is what stops and reaps the started
    // child.
    Kill();
    Fail("pidfd_open", error);
  }
}

// The moved-from object is left with -1 everywhere, so its destructor does nothing.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      ended_fd_(std::exchange(other.ended_fd_, -1)),
      output_fd_(std::exchange(other.output_fd_, -1)),
      error_fd_(std::exchange(other.error_fd_, -1)),
      line_buffer_(std::move(other.line_buffer_)) {}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Kill();
  CloseOutput();
  CloseFd(ended_fd_);
}

void ChildProcess::Signal(int signal_number) const {
  if (pid_ > 0) kill(pid_, signal_number);
}

std::optional<std::string> ChildProcess::ReadOutputLine() {
  for (;;) {
    // Complete lines are returned first. Once the pipe is closed, the rest is returned without a
    // newline and then nullopt; for example, "ready 5\nab" gives "ready 5", then "ab", then
    // nothing. The reads block.
    const std::size_t end = line_buffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = line_buffer_.substr(0, end);
      line_buffer_.erase(0, end + 1);
      return line;
    }
    if (output_fd_ < 0) {
      if (line_buffer_.empty()) return std::nullopt;
      return std::exchange(line_buffer_, std::string());
    }
    ReadAvailable(output_fd_, line_buffer_);
  }
}

void ChildProcess::CloseOutput() {
  CloseFd(output_fd_);
  CloseFd(error_fd_);
}

bool ChildProcess::Collect(std::chrono::milliseconds limit, std::string& output, std::string& error) {
  const bool unlimited = limit == std::chrono::milliseconds::max();
  // With no limit the deadline is built from 0, so adding milliseconds::max() cannot overflow; the
  // timeout is then -1.
  const auto deadline = std::chrono::steady_clock::now() + (unlimited ? std::chrono::milliseconds(0) : limit);
  bool ended = false;
  while (!ended) {
    std::array<pollfd, 3> fds{{{ended_fd_, POLLIN, 0}, {output_fd_, POLLIN, 0}, {error_fd_, POLLIN, 0}}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int timeout_ms = unlimited ? -1 : static_cast<int>(std::max<long long>(0, left.count()));
    const int ready = poll(fds.data(), fds.size(), timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) Fail("poll", errno);
    // When the time passes, false is returned with everything read so far already appended.
    if (ready == 0) return false;
    if (fds[1].revents != 0) ReadAvailable(output_fd_, output);
    if (fds[2].revents != 0) ReadAvailable(error_fd_, error);
    // The pidfd turns readable when the child ends, which ends this loop even while the pipes stay
    // open.
    ended = fds[0].revents != 0;
  }
  // What the child wrote before it ended is in the pipes now; a process it started may hold
  // them open, so only what is there is read.
  for (;;) {
    std::array<pollfd, 2> fds{{{output_fd_, POLLIN, 0}, {error_fd_, POLLIN, 0}}};
    // A timeout of 0 reads only what is already waiting, so a descendant holding the pipes open
    // cannot make this block.
    if (PollRetrying(fds.data(), fds.size(), 0) <= 0) break;
    if (fds[0].revents != 0) ReadAvailable(output_fd_, output);
    if (fds[1].revents != 0) ReadAvailable(error_fd_, error);
  }
  return true;
}

bool ChildProcess::WaitForEnd(std::chrono::milliseconds limit) {
  pollfd fd{ended_fd_, POLLIN, 0};
  // A finite limit is cast to int milliseconds for poll; max means wait without a limit.
  const int timeout_ms = limit == std::chrono::milliseconds::max() ? -1 : static_cast<int>(limit.count());
  const int ready = PollRetrying(&fd, 1, timeout_ms);
  if (ready < 0) Fail("poll", errno);
  return ready > 0;
}

ChildEnd ChildProcess::Reap() {
  ChildEnd end;
  if (pid_ <= 0) throw std::logic_error("the child was reaped already");
  int status = 0;
  // wait4 blocks until the end, is retried when interrupted, and fills the rusage of end.
  while (wait4(pid_, &status, 0, &end.usage) < 0) {
    if (errno != EINTR) Fail("wait4", errno);
  }
  pid_ = -1;
  if (WIFEXITED(status)) end.exit_status = WEXITSTATUS(status);
  // A child ended by a signal keeps exit_status at -1.
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

// On a child that was already reaped, Reap throws logic_error.
ChildEnd ChildProcess::Kill() {
  Signal(SIGKILL);
  return Reap();
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& environment) {
  // The environment is set even when the map is empty, so the child gets exactly the given
  // variables, ordered by the map's keys.
  ChildSpec spec{.program = program, .args = args};
  spec.environment.emplace();
  for (const auto& [key, value] : environment) spec.environment->push_back(key + "=" + value);
  spec.output = ChildStream::kPipe;
  spec.error = ChildStream::kPipe;
  ChildProcess child(spec);
  ChildResult result;
  child.Collect(std::chrono::milliseconds::max(), result.out, result.err);
  result.exit_status = child.Reap().exit_status;
  return result;
}

}  // namespace dazizud::testing
