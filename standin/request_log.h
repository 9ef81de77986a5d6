// The stand-in's wire log: every accepted connection and every request byte for byte as it
// arrived (request line, headers in order, body), so tests can check what a client sent.
//
// File format, appended as things happen:
//   connection <serial>\n
//   request <serial> <byte count>\n<exactly that many bytes>\n
// Each record is written whole with one write before the request is answered.
// Thread-safe.
#pragma once

#include <mutex>
#include <string>

namespace dazizud::standin {

class RequestLog {
 public:
  explicit RequestLog(const std::string& path);  // empty: nothing is written
  ~RequestLog();
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  // Records a newly accepted connection and returns its serial number (1, 2, ...).
  int NewConnection();
  void Request(int connection, const std::string& raw);

 private:
  void Write(const std::string& record);
  int fd_ = -1;
  std::mutex mutex_;
  int connections_ = 0;
};

}  // namespace dazizud::standin
