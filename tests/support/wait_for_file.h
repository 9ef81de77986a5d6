// Waiting for a file that another process creates, on the file system's own events.
#pragma once

#include <string>

namespace dazizud::testing {

// True as soon as folder/name exists (it may already); false when limit_ms pass first.
// The creator should write the file under another name and rename it, so that its
// appearance means it is complete.
bool WaitForFile(const std::string& folder, const std::string& name, int limit_ms);

}  // namespace dazizud::testing
