// Reading a dealer logo from the working folder.
#pragma once

#include <QImage>
#include <string>

namespace dazizud {

// Reads the PNG file at path and decodes it.
// Raises as ReadWholeFile when the file cannot be read: FileOpenError "Cannot open file
// "<path>". <reason>" when it cannot be opened or is no regular file (a folder or a FIFO in its
// place), InOutError "Cannot read file ..." when reading fails midway. Raises Error with the
// decoder's reason when the bytes are not a PNG picture it can decode.
QImage LoadLogoFile(const std::string& path);

}  // namespace dazizud
