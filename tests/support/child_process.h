// Programs run as child processes by tests and benchmarks: started with arguments, an
// environment and a working folder of their own, their output captured, waited for with a
// time limit, signalled, and their end read as an exit code or a signal.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dazizud::testing {

// Where one of the child's standard streams goes.
enum class ChildStream {
  kInherit,     // ours
  kDiscard,     // /dev/null
  kPipe,        // a pipe this side reads (ChildProcess::Collect, ReadOutputLine)
  kFile,        // a file (standard output and error: created or emptied)
  kLikeOutput,  // standard error only: wherever standard output goes, in the order written
};

struct ChildSpec {
  std::string program{};              // path of the executable; also the child's argv[0]
  std::vector<std::string> args{};    // after argv[0]
  std::optional<std::vector<std::string>> environment{};  // "NAME=value" lines; nothing: ours
  std::string working_folder{};       // empty: ours
  std::string input_file = "/dev/null";  // standard input; empty: ours
  ChildStream output = ChildStream::kDiscard;
  std::string output_file{};          // with kFile
  ChildStream error = ChildStream::kDiscard;
  std::string error_file{};           // with kFile
};

// How a child ended.
struct ChildEnd {
  int exit_status = -1;  // the exit code; -1 when a signal ended it
  int signal = 0;        // the signal that ended it; 0 when it exited
  rusage usage{};        // the kernel's accounting of the child (CPU time, peak memory)
};

// One started child. A child still running when the object goes is killed and reaped, so a
// failing test leaves nothing behind.
class ChildProcess {
 public:
  // Raises std::runtime_error when the program cannot be started.
  explicit ChildProcess(const ChildSpec& spec);
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  void Signal(int signal_number) const;

  // The next line of a piped standard output, without its end; nothing at the end of the
  // stream. For a child that announces that it is ready.
  std::optional<std::string> ReadOutputLine();
  // Closes this side of the piped streams: the child no longer writes to us.
  void CloseOutput();

  // Appends what the child writes to its piped streams until it ends or limit passes
  // (milliseconds::max(): no limit). True
  // when it ended (not yet reaped); false when it is still running. What it wrote before
  // its end is all read, even when a process it started keeps the streams open.
  bool Collect(std::chrono::milliseconds limit, std::string& output, std::string& error);
  // Waits until the child ends or limit passes, reading nothing. True when it ended.
  bool WaitForEnd(std::chrono::milliseconds limit);
  // Waits for the end, however long it takes, and reaps the child. Once only.
  ChildEnd Reap();
  // Kills a child that is still running (SIGKILL) and reaps it.
  ChildEnd Kill();

 private:
  pid_t pid_ = -1;
  int ended_fd_ = -1;   // readable once the child has ended
  int output_fd_ = -1;  // read ends of the pipes, or -1
  int error_fd_ = -1;
  std::string line_buffer_;
};

// How a program run to its end went.
struct ChildResult {
  int exit_status = -1;  // the exit code, or -1 when the child was ended by a signal
  std::string out;       // everything the child wrote to its standard output
  std::string err;       // and to its standard error
};

// Starts program with args (after argv[0], which is the program itself) and exactly the
// environment given, reads both output streams and waits for the child. Raises
// std::runtime_error when the child cannot be started.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& environment);

}  // namespace dazizud::testing
