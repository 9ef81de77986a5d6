// What a path names: the sender's rule for "the file exists". Paths are UTF-8 and "/" is
// accepted as a separator on every system.
#pragma once

#include <optional>
#include <string>

namespace dazizud {

// True only when the path, with symbolic links (reparse points) followed, names a regular
// file. A folder, a dangling link, a FIFO, a socket, a device or a path that cannot be
// examined gives false, so nothing but a file is ever picked up and read: a FIFO in the
// outbox would otherwise block the reader forever. This is the existence test of the
// settings files, the picked document and the deployment file (IsExistingFile).
bool IsRegularFile(const std::string& path);

// The absolute path with every link resolved; nothing when the path does not exist or cannot
// be resolved.
std::optional<std::string> ResolvedPath(const std::string& path);

// The separator ResolvedPath puts between names: '/' on Linux, '\\' on Windows. A path lies
// inside a folder when it starts with the folder's resolved path and this separator.
char ResolvedPathSeparator();

}  // namespace dazizud
