// The failures of a file operation, each worded in one place:
// "Cannot <open|create|read|write> file "<path>". <the system's reason>".
#pragma once

#include <string>

#include "base/errors.h"

namespace dazizud {

FileOpenError FileOpenFailure(const std::string& path, int error_number);
FileCreateError FileCreateFailure(const std::string& path, int error_number);
InOutError FileReadFailure(const std::string& path, int error_number);
InOutError FileWriteFailure(const std::string& path, int error_number);

}  // namespace dazizud
