#include "bench/measured_child.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace dazizud::bench {

namespace {

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

double Ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; }

pid_t Spawn(std::vector<std::string> args, std::vector<std::string> environment, const std::string& stdout_path,
            const std::string& stdin_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, Pointers(args).data(),
                                 environment.empty() ? environ : Pointers(environment).data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(failed));
  return pid;
}

int Wait(pid_t pid, rusage* usage) {
  int status = 0;
  while (wait4(pid, &status, 0, usage) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int MeasureMain(int argc, char** argv) {
  if (argc < 5 || std::strcmp(argv[1], "--measure") != 0 || std::strcmp(argv[3], "--") != 0) return -1;
  const auto start = std::chrono::steady_clock::now();
  // Standard streams were set up by RunMeasured already; the program inherits them.
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[4], nullptr, nullptr, argv + 4, environ) != 0) return 127;
  rusage usage{};
  const int exit_status = Wait(pid, &usage);
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::ofstream(argv[2]) << exit_status << ' ' << wall << ' ' << Ms(usage.ru_utime) + Ms(usage.ru_stime) << ' '
                         << usage.ru_maxrss << '\n';
  return 0;
}

Measured RunMeasured(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                     const std::string& stdout_path, const std::string& stdin_path) {
  char report[] = "/tmp/dazizud-measured-XXXXXX";
  const int report_fd = mkstemp(report);
  if (report_fd < 0) throw std::runtime_error("mkstemp failed");
  close(report_fd);
  std::vector<std::string> args = {"/proc/self/exe", "--measure", report, "--"};
  args.insert(args.end(), argv.begin(), argv.end());
  Wait(Spawn(args, environment, stdout_path, stdin_path), nullptr);
  Measured measured;
  std::ifstream(report) >> measured.exit_status >> measured.wall_ms >> measured.cpu_ms >> measured.max_rss_kb;
  unlink(report);
  return measured;
}

}  // namespace dazizud::bench
