/*
 * Appends connection and request records to a log file through one descriptor, with a mutex
 * keeping records whole. With an empty path, serials are still counted but nothing is written.
 */
#include "standin/request_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace dazizud::standin {

RequestLog::RequestLog(const std::string& path) {
  if (path.empty()) return;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) throw std::runtime_error("cannot open log " + path);
}

RequestLog::~RequestLog() {
  if (fd_ >= 0) ::close(fd_);
}

int RequestLog::NewConnection() {
  std::lock_guard lock(mutex_);
  // The serial is taken and written under one lock, so serials appear in the file in increasing
  // order.
  const int serial = ++connections_;
  Write("connection " + std::to_string(serial) + "\n");
  return serial;
}

void RequestLog::Request(int connection, const std::string& raw) {
  // The record is built before locking, so only the write itself is serialised.
  std::string record = "request " + std::to_string(connection) + " " + std::to_string(raw.size()) + "\n";
  record += raw;
  record += '\n';
  std::lock_guard lock(mutex_);
  Write(record);
}

// Caller holds mutex_, so records never interleave.
void RequestLog::Write(const std::string& record) {
  if (fd_ < 0) return;
  size_t done = 0;
  // Loops because write may take only part of the record; calls interrupted by a signal are
  // retried.
  while (done < record.size()) {
    const ssize_t n = ::write(fd_, record.data() + done, record.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a full disk must not take the service down
    done += static_cast<size_t>(n);
  }
}

}  // namespace dazizud::standin
