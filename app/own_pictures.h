// The program's own pictures: the built-in logo, the window's icon and the busy cursor.
#pragma once

#include <QImage>

namespace dazizud {

// Each is embedded as the raw pixels the build makes from its PNG file in resources/ (8-bit R,
// G, B, A, alpha straight, rows from the top), so showing one takes no decoder: asked to
// decode even one PNG, the toolkit first looks through every image format plugin it has, which
// would delay the window's first paint. A null image when the embedded pixels are missing or
// not of the picture's size.
QImage BuiltInLogo();
QImage ApplicationIconPicture();
QImage BusyCursorPicture();

}  // namespace dazizud
