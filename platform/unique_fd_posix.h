// The one owner of a file descriptor on Linux (platform/unique_resource.h); -1 is "none".
#pragma once

#include <unistd.h>

#include "platform/unique_resource.h"

namespace dazizud {

struct FileDescriptorTraits {
  using Handle = int;
  static int None() { return -1; }
  static bool Valid(int fd) { return fd >= 0; }
  static void Close(int fd) { ::close(fd); }
};

using UniqueFd = UniqueResource<FileDescriptorTraits>;

}  // namespace dazizud
