// Whether a file is there to be read.
#pragma once

#include <string>

namespace dazizud {

// True only when the path, with symbolic links followed, names a regular file. A folder, a
// dangling link, a FIFO, a socket, a device or a path that cannot be examined gives false,
// so nothing but a file can be picked up and read (a FIFO would block the reader).
bool IsExistingFile(const std::string& path);

}  // namespace dazizud
