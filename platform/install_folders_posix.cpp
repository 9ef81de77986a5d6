/*
 * Finds the installation's folders on Linux: the executable's folder from the /proc/self/exe link,
 * a build-time deployment file path, and a working folder under the home.
 */
#include "platform/install_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace dazizud {

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  // Started by a service manager or sudo without HOME: the password database knows.
  const passwd* entry = ::getpwuid(::getuid());
  if (entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return std::string();
}

}  // namespace

std::string ExecutableFolder() {
  // readlink adds no NUL and cuts silently, so a result filling the buffer may be cut; the buffer
  // doubles from 4096 until it fits.
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::string();
    if (static_cast<std::size_t>(length) < buffer.size()) {
      const std::string path(buffer.data(), static_cast<std::size_t>(length));
      const std::size_t slash = path.rfind('/');
      return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string SystemDeploymentFile() { return DAZIZUD_SYSTEM_CONFIG_FILE; }

// With neither HOME nor a password entry the home is empty and this gives "/DAzizud".
std::string DefaultWorkingFolder() { return HomeFolder() + "/DAzizud"; }

}  // namespace dazizud
