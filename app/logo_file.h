// Reading a dealer logo from the working folder, and the program's own pictures.
#pragma once

#include <QImage>
#include <string>

namespace dazizud {

// Reads the PNG file at path and decodes it. Raises FileOpenError with "Cannot open file
// "<path>". <reason>" when the file cannot be opened or read (a folder in its place included),
// and Error with the decoder's reason when the bytes are not a PNG picture it can decode.
QImage LoadLogoFile(const std::string& path);

// Decodes one of the program's own PNG pictures, such as ":/dazizud/logo.png". Only the PNG
// decoder is asked: left to sniff the format, the toolkit would first load every image format
// plugin it has, which delays the window's first paint. A null image if it cannot be read.
QImage ReadOwnPicture(const QString& resource);

}  // namespace dazizud
