/*
 * Leaves a socket entry at a path, for tests that need an entry that cannot be opened. The address
 * is filled and length-checked, a stream socket is bound there, and the descriptor is closed
 * whether or not bind succeeded.
 */
#include "tests/support/unix_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dazizud::testing {

::testing::AssertionResult MakeUnixSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    return ::testing::AssertionFailure() << "path too long for a UNIX socket: " << path;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return ::testing::AssertionFailure() << "socket: " << std::strerror(errno);
  // Closing the descriptor leaves the entry in the folder, and opening it still fails.
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // errno is saved before close can change it.
  const int bind_error = errno;
  ::close(fd);
  if (bound != 0) return ::testing::AssertionFailure() << "bind " << path << ": " << std::strerror(bind_error);
  return ::testing::AssertionSuccess();
}

}  // namespace dazizud::testing
