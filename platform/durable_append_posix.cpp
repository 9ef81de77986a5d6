#include "platform/durable_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/errors.h"
#include "platform/system_message.h"

namespace dazizud {

namespace {

FileCreateError CreateError(const std::string& path, int code) {
  return FileCreateError("Cannot create file \"" + path + "\". " + SystemMessage(code));
}

InOutError WriteError(const std::string& path, int code) {
  return InOutError("Cannot write file \"" + path + "\". " + SystemMessage(code), code);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new or renamed directory entry is durable only once its folder is flushed.
void FlushFolder(const std::string& path) {
  const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  fsync(folder);
  close(folder);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw WriteError(path, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

void AppendLineDurably(const std::string& path, std::string_view line, const std::string& roll_over_path,
                       std::uint64_t roll_over_bytes) {
  struct stat before {};
  if (stat(path.c_str(), &before) == 0 && S_ISREG(before.st_mode) &&
      static_cast<std::uint64_t>(before.st_size) > roll_over_bytes) {
    // What stands in the way of a roll-over is the older file (a folder of that name, say).
    if (rename(path.c_str(), roll_over_path.c_str()) != 0) throw CreateError(roll_over_path, errno);
  }
  bool created = false;
  int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY);
  if (fd < 0 && errno == ENOENT) {
    fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    created = fd >= 0;
  }
  if (fd < 0) throw CreateError(path, errno);
  Descriptor file(fd);
  struct stat status {};
  if (fstat(file.get(), &status) != 0) throw CreateError(path, errno);
  if (!S_ISREG(status.st_mode)) throw CreateError(path, EINVAL);

  std::string record;
  record.reserve(line.size() + 2);
  if (status.st_size > 0) {
    char last = '\n';
    if (pread(file.get(), &last, 1, status.st_size - 1) == 1 && last != '\n') record += '\n';
  }
  record.append(line);
  record += '\n';
  WriteAll(file.get(), record, path);
  if (fsync(file.get()) != 0) throw WriteError(path, errno);
  if (close(file.release()) != 0) throw WriteError(path, errno);
  if (created) FlushFolder(path);
}

}  // namespace dazizud
