#include "platform/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "base/errors.h"
#include "platform/file_errors.h"
#include "platform/unique_fd_posix.h"

namespace dazizud {

struct RunLock::Handle {
  UniqueFd fd;
};

RunLock::RunLock(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

std::unique_ptr<RunLock> RunLock::TryTake(const std::string& path) {
  // O_CLOEXEC: a PDF viewer or tool started by the run must not keep the folder locked after
  // the run ends. flock belongs to this open file, so the lock goes with the last descriptor,
  // at the latest when the process dies.
  UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
  if (!fd.valid()) {
    const int code = errno;
    throw FileCreateFailure(path, code);
  }
  int result = 0;
  do {
    result = flock(fd.get(), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int code = errno;
    if (code == EWOULDBLOCK) return nullptr;
    throw FileCreateFailure(path, code);
  }
  return std::unique_ptr<RunLock>(new RunLock(std::make_unique<Handle>(Handle{std::move(fd)})));
}

RunLock::~RunLock() = default;

}  // namespace dazizud
