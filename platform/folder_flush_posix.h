// Making a new or renamed directory entry durable on Linux: its folder flushed to disk.
#pragma once

#include <string>

namespace dazizud {

// Flushes the folder that holds path; a folder that cannot be opened is left as it is (the
// entry is in place already, only its durability across a power cut is at stake).
void FlushFolderOf(const std::string& path);

}  // namespace dazizud
