/*
 * Opens one regular file without blocking, checks it through fstat on that same descriptor and
 * records its size; Read fills buffers until the end, Stamp asks the open descriptor and
 * StampOfFile asks by path without opening.
 */
#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/errors.h"
#include "platform/file_errors.h"
#include "platform/unique_fd_posix.h"

namespace dazizud {

struct ReadOnlyFile::Handle {
  UniqueFd fd;
};

ReadOnlyFile::ReadOnlyFile(std::string path) : path_(std::move(path)) {
  // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one forever.
  UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) {
    // errno is copied at once, because building the exception may run calls that overwrite it.
    const int code = errno;
    throw FileOpenFailure(path_, code);
  }
  // The type is checked on the descriptor already open, so the file judged is the one later read
  // even if the path is replaced meanwhile.
  struct stat status {};
  int refusal = 0;
  if (::fstat(fd.get(), &status) != 0) {
    refusal = errno;
  } else if (S_ISDIR(status.st_mode)) {
    refusal = EISDIR;
  } else if (!S_ISREG(status.st_mode)) {
    // A device or FIFO has no end to rely on; only regular files hold documents and settings.
    refusal = EINVAL;
  }
  // Every refusal throws the same FileOpenFailure, so a folder reads "Cannot open file ... Is a
  // directory" in the system's words.
  if (refusal != 0) throw FileOpenFailure(path_, refusal);
  size_ = static_cast<std::uint64_t>(status.st_size);
  // The handle is stored only after every check passed, so a ReadOnlyFile that exists always has
  // an open descriptor.
  handle_ = std::make_unique<Handle>(Handle{std::move(fd)});
}

ReadOnlyFile::~ReadOnlyFile() = default;

namespace {

FileStamp StampOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::uint64_t>(status.st_size),
          static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

}  // namespace

FileStamp ReadOnlyFile::Stamp() const {
  struct stat status {};
  if (::fstat(handle_->fd.get(), &status) != 0) {
    const int code = errno;
    throw FileReadFailure(path_, code);
  }
  return StampOf(status);
}

// Uses stat on the path, which follows links, and returns no stamp on any failure instead of
// throwing.
std::optional<FileStamp> StampOfFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return StampOf(status);
}

// Loops because read may return fewer bytes than asked; 0 means the end, and EINTR is retried.
std::size_t ReadOnlyFile::Read(unsigned char* buffer, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::read(handle_->fd.get(), buffer + filled, size - filled);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      throw FileReadFailure(path_, code);
    }
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

}  // namespace dazizud
