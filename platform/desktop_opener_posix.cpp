#include "platform/desktop_opener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/unique_fd_posix.h"

extern char** environ;

namespace dazizud {

namespace {

bool IsRunnableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 && access(path.c_str(), X_OK) == 0;
}

// The first runnable "name" in the folders of PATH; empty when there is none.
std::string FindInPath(std::string_view name) {
  const char* variable = std::getenv("PATH");
  std::string_view folders = variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + std::string(name);
    if (IsRunnableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) return "";
    folders.remove_prefix(colon + 1);
  }
}

void WaitFor(pid_t child) {
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

void DesktopShellOpener::Open(const std::string& path) {
  // Everything the children need is prepared here: between fork and exec only
  // async-signal-safe calls are allowed, and the window's process has threads.
  std::vector<std::string> arguments;
  if (IsRunnableFile(path)) {
    arguments = {path};
  } else {
    std::string opener = FindInPath("xdg-open");
    if (opener.empty()) return;
    arguments = {opener, path};
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const UniqueFd null_device(open("/dev/null", O_RDWR | O_CLOEXEC));
  if (!null_device.valid()) return;
  // Closed by the program before it starts: until then it holds a copy of every descriptor of
  // ours, the run lock's among them, and a run that ended before that moment would leave the
  // working folder locked to the next start.
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return;
  UniqueFd fds_closed(pipe_ends[0]);
  UniqueFd fds_closed_writer(pipe_ends[1]);

  // Two forks: the middle process waits until the program has let go of our descriptors,
  // then exits and is reaped here, so the program is adopted by init and never becomes our
  // zombie, however long it runs.
  const pid_t middle = fork();
  if (middle == 0) {
    setsid();
    if (fork() == 0) {
      dup2(null_device.get(), STDIN_FILENO);
      dup2(null_device.get(), STDOUT_FILENO);
      dup2(null_device.get(), STDERR_FILENO);
      close_range(3, ~0U, 0);
      execve(argv[0], argv.data(), environ);
      _exit(127);
    }
    close(fds_closed_writer.get());
    char byte;
    while (read(fds_closed.get(), &byte, 1) < 0 && errno == EINTR) {
    }
    _exit(0);
  }
  fds_closed_writer.reset();
  if (middle > 0) WaitFor(middle);
}

}  // namespace dazizud
