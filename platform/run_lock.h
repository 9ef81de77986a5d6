// One send run per working folder: an exclusive lock on a file there, held by the process for
// as long as the lock object lives and released by the system when the process dies in any
// way, so a crashed run never blocks the next start.
#pragma once

#include <memory>
#include <string>

namespace dazizud {

class RunLock {
 public:
  // Opens path (creating it, empty, when missing; an existing file is not changed) and takes
  // the exclusive lock without waiting. Returns null when another process holds it. Raises
  // FileCreateError "Cannot create file "<path>". <reason>" when the file cannot be opened
  // or created (a missing folder, a folder standing at the path).
  static std::unique_ptr<RunLock> TryTake(const std::string& path);

  // Releases the lock. The file stays: removing it would let a later start lock a new file
  // while a run still holds the old one.
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

 private:
  // The open lock file in the platform's own owner (defined by each platform's source, so that
  // this header stays free of system types).
  struct Handle;
  explicit RunLock(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

}  // namespace dazizud
