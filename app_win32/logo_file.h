// Reading a dealer logo from the working folder.
#pragma once

#include <string>

#include "app_win32/picture.h"

namespace dazizud {

// Reads the PNG file at path (UTF-8; "/" and "\" both separate folders) and decodes it.
// Raises FileOpenError with "Cannot open file "<path>". <reason>" when the file cannot be
// opened or read (a folder in its place included), and Error with the decoder's reason when
// the bytes are not a PNG picture it can decode.
Picture LoadLogoFile(const std::string& path);

}  // namespace dazizud
