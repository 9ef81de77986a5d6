// The system's words for a failed file operation, shaped for the messages a person reads.
#pragma once

#include <string>

namespace dazizud {

// The system's text for an error number (strerror on Linux, FormatMessageW on Windows),
// without trailing blanks, line breaks or full stops ("No such file or directory").
std::string SystemMessage(int error_number);

// "Cannot open file "<path>". <SystemMessage(error_number)>" (worded with the other file
// failures in platform/file_errors.cpp).
std::string CannotOpenFileMessage(const std::string& path, int error_number);

}  // namespace dazizud
