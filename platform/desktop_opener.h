// The desktop's "open" of this system.
#pragma once

#include <string>

#include "base/shell_opener.h"

namespace dazizud {

// Linux: a regular file with a run bit that we may execute (the external PDF tool) is
// started directly, without arguments; anything else is handed to `xdg-open PATH`, found
// through PATH. The program runs detached in its own session with its standard streams on
// /dev/null and none of our other descriptors; Open returns as soon as it has been started
// (no zombie is left behind) and never learns or reports whether it ran. No shell is
// involved, so no character of the path needs quoting.
// Windows: ShellExecuteW "open" on the path.
class DesktopShellOpener : public ShellOpener {
 public:
  void Open(const std::string& path) override;
};

}  // namespace dazizud
