/*
 * Appends one line to a log and forces it to disk. A stat decides the roll-over by size. The file
 * is then opened for appending, or created exclusively when missing, and checked to be a regular
 * file. Its last byte decides whether a line break goes first. Write, fsync and an explicit close
 * each raise on failure, and only a newly created file has its folder flushed.
 */
#include "platform/durable_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/errors.h"
#include "platform/file_errors.h"
#include "platform/folder_flush_posix.h"
#include "platform/unique_fd_posix.h"

namespace dazizud {

namespace {

// write may take fewer bytes than asked, or be interrupted with EINTR before writing anything;
// both cases go round again.
void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw FileWriteFailure(path, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

void AppendLineDurably(const std::string& path, std::string_view line, const std::string& roll_over_path,
                       std::uint64_t roll_over_bytes) {
  // A failed stat, as for a missing file, skips the roll-over. With roll_over_bytes 1000, a file
  // of 1001 bytes is renamed; one of 1000 is kept.
  struct stat before {};
  if (stat(path.c_str(), &before) == 0 && S_ISREG(before.st_mode) &&
      static_cast<std::uint64_t>(before.st_size) > roll_over_bytes) {
    // What stands in the way of a roll-over is the older file (a folder of that name, say).
    if (rename(path.c_str(), roll_over_path.c_str()) != 0) throw FileCreateFailure(roll_over_path, errno);
  }
  bool created = false;
  int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY);
  // The first open has no O_CREAT, so created is true only when this call made the file. If
  // another process creates it in between, O_EXCL fails with EEXIST and that raises.
  if (fd < 0 && errno == ENOENT) {
    fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    created = fd >= 0;
  }
  if (fd < 0) throw FileCreateFailure(path, errno);
  UniqueFd file(fd);
  struct stat status {};
  if (fstat(file.get(), &status) != 0) throw FileCreateFailure(path, errno);
  if (!S_ISREG(status.st_mode)) throw FileCreateFailure(path, EINVAL);

  std::string record;
  record.reserve(line.size() + 2);
  if (status.st_size > 0) {
    // pread reads at an offset and ignores O_APPEND. If the read fails, last stays a line break,
    // so no extra break is added.
    char last = '\n';
    if (pread(file.get(), &last, 1, status.st_size - 1) == 1 && last != '\n') record += '\n';
  }
  record.append(line);
  record += '\n';
  WriteAll(file.get(), record, path);
  if (fsync(file.get()) != 0) throw FileWriteFailure(path, errno);
  if (close(file.release()) != 0) throw FileWriteFailure(path, errno);
  // A new file's name lives in its folder, which must reach disk too.
  if (created) FlushFolderOf(path);
}

}  // namespace dazizud
