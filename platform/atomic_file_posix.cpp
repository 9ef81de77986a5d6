#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

#include "base/errors.h"
#include "platform/folder_listing.h"
#include "platform/file_errors.h"
#include "platform/folder_flush_posix.h"
#include "platform/temporary_names.h"
#include "platform/unique_fd_posix.h"

namespace dazizud {

struct AtomicFile::Handle {
  UniqueFd fd;
};

namespace {

// A short name beside the target that no other writer picks (O_EXCL retries on a clash). Its
// length does not depend on the target's, so a target whose name fits has a temporary that
// fits too.
std::string TemporaryName(const std::string& path) {
  static thread_local std::mt19937 random{std::random_device{}()};
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  return folder + TemporaryNameFor(static_cast<std::uint32_t>(random()));
}

}  // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  UniqueFd fd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = TemporaryName(target_);
    // O_EXCL: never write through a file or link someone else put there.
    fd.reset(open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.valid() || errno != EEXIST) break;
  }
  if (!fd.valid()) {
    const int code = errno;
    temporary_.clear();
    throw FileCreateFailure(target_, code);
  }
  handle_ = std::make_unique<Handle>(Handle{std::move(fd)});
}

AtomicFile::~AtomicFile() {
  handle_.reset();  // closed before the temporary goes
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

void AtomicFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(handle_->fd.get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw FileWriteFailure(target_, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void AtomicFile::Commit() {
  UniqueFd fd = std::move(handle_->fd);
  handle_.reset();
  int code = fsync(fd.get()) != 0 ? errno : 0;
  // Closed by hand: a failing close may be the first word of a failed write.
  if (close(fd.release()) != 0 && code == 0) code = errno;
  if (code != 0) throw FileWriteFailure(target_, code);
  // A folder, or a path through a non-folder, at the target cannot be replaced: that is the
  // file failing to be created.
  if (rename(temporary_.c_str(), target_.c_str()) != 0) throw FileCreateFailure(target_, errno);
  temporary_.clear();
  // Make the rename itself durable; the new file is already complete whatever happens here.
  FlushFolderOf(target_);
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  AtomicFile file(path);
  file.Write(bytes);
  file.Commit();
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

int RemoveStaleTemporaries(const std::string& folder) {
  int removed = 0;
  for (const std::string& name : ListFolderNames(folder)) {
    if (!IsTemporaryName(name)) continue;
    const std::string path = folder + "/" + name;
    struct stat status {};
    // lstat: a link that happens to carry the name is not ours, and is not followed.
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace dazizud
