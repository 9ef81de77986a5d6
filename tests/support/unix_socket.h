// An entry that exists but cannot be opened, even by root: a UNIX socket bound at a path.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace dazizud::testing {

// Binds a UNIX stream socket at path and closes it; the socket entry stays until removed.
// Fails (with errno's text) when the socket cannot be made or the path is too long.
::testing::AssertionResult MakeUnixSocket(const std::string& path);

}  // namespace dazizud::testing
