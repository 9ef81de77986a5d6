/*
 * Waits for a file to appear by watching its folder with inotify and checking for the file after
 * each wake-up. The events only end the sleep in poll, and their contents are never looked at.
 * Each pass sleeps for the time left until one fixed deadline.
 */
#include "tests/support/wait_for_file.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace dazizud::testing {

bool WaitForFile(const std::string& folder, const std::string& name, int limit_ms) {
  const std::filesystem::path path = std::filesystem::path(folder) / name;
  const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd < 0) throw std::runtime_error("inotify_init1 failed");
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  // Watch first, then look: a file created in between is seen either way.
  if (inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
    throw std::runtime_error("cannot watch " + folder);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  alignas(inotify_event) char events[4096];
  while (!std::filesystem::exists(path)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd watch{fd, POLLIN, 0};
    if (poll(&watch, 1, static_cast<int>(left.count())) > 0) {
      // The descriptor is non-blocking, so this drains every queued event and stops when none is
      // left.
      while (read(fd, events, sizeof events) > 0) {
      }
    }
  }
  return true;
}

}  // namespace dazizud::testing
