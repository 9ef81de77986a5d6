/*
 * Answers the questions on Linux with stat, which follows links, and with realpath, whose malloc'd
 * result a unique_ptr frees with free once it is copied into the string.
 */
#include "platform/file_kind.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace dazizud {

bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

char ResolvedPathSeparator() { return '/'; }

std::optional<std::string> ResolvedPath(const std::string& path) {
  struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
  };
  const std::unique_ptr<char, FreeDeleter> resolved(::realpath(path.c_str(), nullptr));
  if (resolved == nullptr) return std::nullopt;
  return std::string(resolved.get());
}

}  // namespace dazizud
