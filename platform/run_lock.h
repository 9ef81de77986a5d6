// One send run per working folder: an exclusive lock on a file there, held by the process for
// as long as the lock object lives and released by the system when the process dies in any
// way, so a crashed run never blocks the next start.
#pragma once

#include <cstdint>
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
  explicit RunLock(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;  // the system's descriptor or handle of the open lock file
};

}  // namespace dazizud
