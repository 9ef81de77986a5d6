// Reading a dealer logo from the working folder.
#pragma once

#include <QImage>
#include <string>

namespace dazizud {

// Reads the PNG file at path and decodes it. Raises FileOpenError with "Cannot open file
// "<path>". <reason>" when the file cannot be opened or read (a folder in its place included),
// and Error with the decoder's reason when the bytes are not a PNG picture it can decode.
QImage LoadLogoFile(const std::string& path);

}  // namespace dazizud
