#include "platform/file_names.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/temporary_names.h"

namespace dazizud {

namespace {

// pathconf of the folder, or of the nearest existing folder above it; fallback when none
// answers (a limit of -1 means "no limit").
long FolderLimit(std::string folder, int which, long fallback) {
  for (;;) {
    errno = 0;
    const long limit = pathconf(folder.empty() ? "." : folder.c_str(), which);
    if (limit > 0) return limit;
    if (limit < 0 && errno == 0) return LONG_MAX;  // the file system sets no limit
    if (folder.empty() || folder == "/") return fallback;
    const std::size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos) {
      folder.clear();
    } else {
      folder.resize(slash == 0 ? 1 : slash);
    }
  }
}

}  // namespace

FileNameProblem ProblemOfFileName(const std::string& folder, std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return FileNameProblem::kForbiddenCharacter;
  if (static_cast<long>(name.size()) > FolderLimit(folder, _PC_NAME_MAX, NAME_MAX)) return FileNameProblem::kTooLong;
  // The kernel takes a path of at most PATH_MAX bytes, its terminating NUL included.
  const std::size_t longest = folder.size() + 1 + std::max(name.size(), kTemporaryNameLength) + 1;
  if (static_cast<long>(longest) > FolderLimit(folder, _PC_PATH_MAX, PATH_MAX)) return FileNameProblem::kPathTooLong;
  return FileNameProblem::kNone;
}

}  // namespace dazizud
