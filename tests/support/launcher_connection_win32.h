// A connection to dazizud-standin-launcher, which runs the Linux-side helpers of the Windows
// tests under wine (a stand-in, an answer server) for as long as the connection stays open.
// scripts/windows-test.sh starts the launcher and names its port in DAZIZUD_STANDIN_LAUNCHER.
#pragma once

#include <winsock2.h>

#include <string>

namespace dazizud::testing {

// The value of an environment variable the Windows stage sets; raises std::runtime_error
// naming it when it is missing.
std::string RequiredEnvironment(const char* name);

class LauncherConnection {
 public:
  // Connects; raises std::runtime_error when the launcher cannot be reached.
  LauncherConnection();
  ~LauncherConnection();
  LauncherConnection(const LauncherConnection&) = delete;
  LauncherConnection& operator=(const LauncherConnection&) = delete;

  void Send(const std::string& bytes);
  std::string ReadLine();
  // Sends one command line and returns the answer line without `expected` in front; an answer
  // that does not start with it raises std::runtime_error.
  std::string Ask(const std::string& command, const std::string& expected);

 private:
  SOCKET socket_ = INVALID_SOCKET;
};

}  // namespace dazizud::testing
