/*
 * Measures a program from a fresh copy of this executable. RunMeasured makes a report file and
 * runs /proc/self/exe with "--measure REPORT -- PROGRAM ARGS...". In that copy, main calls
 * MeasureMain first, which runs the program with inherited streams, reaps it and writes "exit wall
 * cpu maxrss" to the report. RunMeasured then reads the report back and deletes it. OnPath is a
 * separate helper that finds a program on PATH.
 */
#include "bench/measured_child.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "tests/support/child_process.h"

namespace dazizud::bench {

namespace {

using testing::ChildProcess;
using testing::ChildSpec;
using testing::ChildStream;

// Turns a timeval into milliseconds, e.g. 1 s and 500000 µs give 1500.0.
double Ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; }

}  // namespace

std::string OnPath(const std::string& name) {
  // An unset PATH falls back to "/usr/bin:/bin". Folders are tried in order, and the first with an
  // entry of that name wins; only existence is checked.
  std::istringstream folders(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (std::filesystem::exists(candidate)) return candidate.string();
  }
  std::fprintf(stderr, "%s is not on PATH\n", name.c_str());
  std::exit(1);
}

int MeasureMain(int argc, char** argv) {
  // Five arguments is the least: this executable, --measure, REPORT, -- and PROGRAM.
  if (argc < 5 || std::strcmp(argv[1], "--measure") != 0 || std::strcmp(argv[3], "--") != 0) return -1;
  const auto start = std::chrono::steady_clock::now();
  // Standard streams were set up by RunMeasured already; the program inherits them.
  ChildSpec spec{.program = argv[4], .args = {argv + 5, argv + argc}, .input_file = ""};
  spec.output = ChildStream::kInherit;
  spec.error = ChildStream::kInherit;
  testing::ChildEnd end;
  try {
    end = ChildProcess(spec).Reap();
  } catch (const std::runtime_error&) {
    // Nothing is written to the report here, so RunMeasured reads an empty file and returns a
    // Measured with its defaults (exit_status -1).
    return 127;
  }
  // The wall time counts from before the spawn, so it includes starting the program.
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::ofstream(argv[2]) << end.exit_status << ' ' << wall << ' ' << Ms(end.usage.ru_utime) + Ms(end.usage.ru_stime)
                         << ' ' << end.usage.ru_maxrss << '\n';
  return 0;
}

Measured RunMeasured(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                     const std::string& stdout_path, const std::string& stdin_path) {
  char report[] = "/tmp/dazizud-measured-XXXXXX";
  const int report_fd = mkstemp(report);
  if (report_fd < 0) throw std::runtime_error("mkstemp failed");
  // Only the file's name is passed on; the copy reopens it by name to write the report.
  close(report_fd);
  std::vector<std::string> args = {"/proc/self/exe", "--measure", report, "--"};
  args.insert(args.end(), argv.begin(), argv.end());
  ChildSpec spec{.program = args[0], .args = {args.begin() + 1, args.end()}, .input_file = stdin_path};
  // An empty list leaves spec.environment unset, so the child inherits this process's environment.
  if (!environment.empty()) spec.environment = environment;
  spec.output = ChildStream::kFile;
  spec.output_file = stdout_path;
  ChildProcess(spec).Reap();
  Measured measured;
  // The fields are read in the order MeasureMain writes them.
  std::ifstream(report) >> measured.exit_status >> measured.wall_ms >> measured.cpu_ms >> measured.max_rss_kb;
  unlink(report);
  return measured;
}

}  // namespace dazizud::bench
