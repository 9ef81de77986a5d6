// Reading a dealer logo from the working folder.
#pragma once

#include <string>

#include "app_win32/picture.h"

namespace dazizud {

// Reads the PNG file at path (UTF-8; "/" and "\" both separate folders) and decodes it.
// Raises as ReadWholeFile when the file cannot be read: FileOpenError "Cannot open file
// "<path>". <reason>" when it cannot be opened or is no regular file (a folder or a FIFO in its
// place), InOutError "Cannot read file ..." when reading fails midway. Raises Error with the
// decoder's reason when the bytes are not a PNG picture it can decode.
Picture LoadLogoFile(const std::string& path);

}  // namespace dazizud
