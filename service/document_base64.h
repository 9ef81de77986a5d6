// The invoice document as the submission carries it: its own bytes, unchanged, in the
// Base64 text form of text/base64.h.
#pragma once

#include <string>

#include "platform/read_only_file.h"

namespace dazizud {

// Appends the encoded form of the whole file to out, reading it in blocks; the line count
// runs over the whole file, and out grows once by the whole encoded size. Raises
// FileOpenError ("Cannot open file "<path>". <reason>") when the file cannot be opened or
// is a folder, InOutError when reading fails midway; out then holds whatever was appended
// before the failure.
void AppendFileBase64(const std::string& path, std::string& out);

// The same for a file already open, from its current position.
void AppendFileBase64(ReadOnlyFile& file, std::string& out);

// The encoded form of the whole file; failures as AppendFileBase64.
std::string FileToBase64(const std::string& path);

}  // namespace dazizud
