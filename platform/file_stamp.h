// What tells one state of a file from another: which file it is, its size and the time of its
// last change. Two equal stamps taken at different moments mean nobody wrote, truncated or
// replaced the file in between, as far as the file system can tell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dazizud {

struct FileStamp {
  std::uint64_t volume = 0;  // the device (Linux) or volume serial number (Windows)
  std::uint64_t file = 0;    // the inode (Linux) or file index (Windows)
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds (Linux) or 100-nanosecond ticks (Windows)

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path (links followed), or nullopt when it cannot be read.
std::optional<FileStamp> StampOfFile(const std::string& path);

}  // namespace dazizud
