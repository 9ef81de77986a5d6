// The desktop's "open": hands the stored PDF to the program the user chose for PDFs, or
// starts the external PDF tool the point-of-sale system installed. The real opener lives in
// platform/desktop_opener.h; tests record what would have been opened.
#pragma once

#include <string>

namespace dazizud {

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // Never waits for the program and never reports a failure: the invoice is sent and stored
  // whether or not a viewer appears.
  virtual void Open(const std::string& path) = 0;
};

}  // namespace dazizud
