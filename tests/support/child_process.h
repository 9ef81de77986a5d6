// Runs a program as a child process and waits for it, for tests of the real executables.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace dazizud::testing {

struct ChildResult {
  int exit_status = -1;  // the exit code, or -1 when the child was ended by a signal
  std::string out;       // everything the child wrote to its standard output
  std::string err;       // and to its standard error
};

// Starts program with args (argv[0] is the program itself) and exactly the environment
// given, reads both output streams to their end and waits for the child. Raises
// std::runtime_error when the child cannot be started.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& environment);

}  // namespace dazizud::testing
