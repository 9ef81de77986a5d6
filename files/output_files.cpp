#include "files/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "text/cp1254.h"
#include "text/errors.h"
#include "text/system_message.h"

namespace dazizud {

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

FileCreateError CreateError(const std::string& path, int code) {
  return FileCreateError("Cannot create file \"" + path + "\". " + SystemMessage(code));
}

InOutError WriteError(const std::string& path, int code) {
  return InOutError("Cannot write file \"" + path + "\". " + SystemMessage(code), code);
}

// A name beside the target that no other writer picks: the target's name, a random part and
// ".tmp", hidden, so it never looks like a document or a PDF while it exists.
std::string TemporaryName(const std::string& path) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
  return folder + "." + name + "." + suffix + ".tmp";
}

// Owns the temporary until it has been renamed: closes it and removes it on every failure.
class Temporary {
 public:
  explicit Temporary(const std::string& target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = TemporaryName(target);
      // O_EXCL: never write through a file or link someone else put there.
      fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) throw CreateError(target, errno);
  }
  ~Temporary() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  // Returns 0 or the error number of the failed write.
  int Write(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
  }

  // Flushes and closes; returns 0 or the error number.
  int Finish() {
    int code = fsync(fd_) != 0 ? errno : 0;
    if (close(fd_) != 0 && code == 0) code = errno;
    fd_ = -1;
    return code;
  }

  // Renames over target; returns 0 or the error number. Afterwards nothing is left to remove.
  int MoveTo(const std::string& target) {
    if (rename(path_.c_str(), target.c_str()) != 0) return errno;
    path_.clear();
    return 0;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

void ReplaceFile(const std::string& path, std::string_view bytes) {
  Temporary temporary(path);
  if (int code = temporary.Write(bytes); code != 0) throw WriteError(path, code);
  if (int code = temporary.Finish(); code != 0) throw WriteError(path, code);
  // A folder, or a path through a non-folder, at the target cannot be replaced: that is the
  // file failing to be created.
  if (int code = temporary.MoveTo(path); code != 0) throw CreateError(path, code);
  // Make the rename itself durable; the new file is already complete whatever happens here.
  const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
}

}  // namespace

void CreateEmptyFile(const std::string& path) { ReplaceFile(path, {}); }

void SaveWholeFile(const std::string& path, std::string_view bytes) { ReplaceFile(path, bytes); }

void WritePdfTextFile(const std::string& path, const std::string& utf8_text) {
  ReplaceFile(path, Utf8ToCp1254(utf8_text) + "\r\n");
}

void DeleteSentDocument(const std::string& path) { unlink(path.c_str()); }

}  // namespace dazizud
