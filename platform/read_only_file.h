// A file opened for reading, closed when the object goes. Shared by the readers of the
// settings files, the deployment file and the invoice document, so every one of them fails
// with the same words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_stamp.h"

namespace dazizud {

class ReadOnlyFile {
 public:
  // Opens a regular file (UTF-8 path). Raises FileOpenError "Cannot open file "<path>".
  // <reason>" when the open fails or the path names a folder (the system's words for "is a
  // directory") or anything else that is not a regular file (its words for "invalid
  // argument"); a FIFO never blocks the open.
  explicit ReadOnlyFile(std::string path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // The size the file had when it was opened.
  std::uint64_t Size() const { return size_; }

  // The open file's stamp now. Raises InOutError "Cannot read file "<path>". <reason>" when
  // the system cannot tell it.
  FileStamp Stamp() const;

  // Fills buffer[0, size) unless the file ends first; returns the bytes read (0 at the end).
  // Raises InOutError "Cannot read file "<path>". <reason>" when reading fails.
  std::size_t Read(unsigned char* buffer, std::size_t size);

  // Everything from the current position to the end.
  std::string ReadRest();

 private:
  // The system's open file in the platform's own owner, defined by each platform's source so
  // that this header stays free of system types.
  struct Handle;
  std::string path_;
  std::unique_ptr<Handle> handle_;
  std::uint64_t size_ = 0;
};

}  // namespace dazizud
