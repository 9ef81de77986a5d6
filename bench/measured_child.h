// Runs a program to its end and measures it the way /usr/bin/time -v does: wall time, CPU
// time (user + system) and peak resident memory, from the kernel's accounting of the child.
#pragma once

#include <string>
#include <vector>

namespace dazizud::bench {

struct Measured {
  int exit_status = -1;  // -1 when ended by a signal
  double wall_ms = 0;
  double cpu_ms = 0;
  long max_rss_kb = 0;
};

// argv[0] is the program's path. Standard input comes from stdin_path (default /dev/null),
// standard output goes to stdout_path, standard error to /dev/null. An empty environment
// inherits ours. Raises std::runtime_error when the program cannot be started.
//
// The program is started by a fresh copy of this executable (see MeasureMain): a child
// started straight from a benchmark shares the benchmark's memory until it execs, and the
// kernel would count that in the child's peak.
Measured RunMeasured(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                     const std::string& stdout_path = "/dev/null", const std::string& stdin_path = "/dev/null");

// The program's full path, looked up on PATH as a shell would; ends the benchmark when it is
// not there.
std::string OnPath(const std::string& name);

// Every benchmark that uses RunMeasured calls this first in main: when the arguments are
// "--measure REPORT -- PROGRAM ARGS...", it runs the program, writes the measurement to the
// file REPORT and returns the exit status for main to return; otherwise it returns -1.
int MeasureMain(int argc, char** argv);

}  // namespace dazizud::bench
