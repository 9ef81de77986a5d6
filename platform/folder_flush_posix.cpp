/*
 * Flushes a path's folder with fsync on a read-only directory descriptor; a bare name means the
 * current folder and an empty folder part the root.
 */
#include "platform/folder_flush_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/path_join.h"
#include "platform/unique_fd_posix.h"

namespace dazizud {

void FlushFolderOf(const std::string& path) {
  std::string folder = FolderOfPath(path);
  if (folder == path) folder = ".";
  if (folder.empty()) folder = "/";
  const UniqueFd descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (descriptor.valid()) fsync(descriptor.get());
}

}  // namespace dazizud
