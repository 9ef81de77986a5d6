// The window's fonts. Tahoma comes from fonts-wine; without it the toolkit substitutes a
// sans-serif face of the same pixel size.
#pragma once

#include <QFont>

namespace dazizud {

// Registers Tahoma (/usr/share/wine/fonts/tahoma.ttf) with the application when it is
// installed; bold is drawn by emboldening it. Call once after the QApplication exists.
// Returns true when registered; false leaves the toolkit's fallback in place (not an error).
bool RegisterWindowFonts();

// Tahoma with a character height of `pixels`. Character height means the character cell less
// its internal leading, which is the em size of a TrueType face: exactly what
// QFont::setPixelSize sets, so the pixel size is taken as given.
QFont WindowFont(int pixels, bool bold);

// The character cell a line of text takes, measured as the window's fonts have always been
// measured: the face's Windows ascent and descent (usWinAscent, usWinDescent of its OS/2
// table) scaled to the pixel size and rounded. Tahoma at 17 px has a 21-px cell (17 + 4),
// where the toolkit's own metrics (from the typographic values) give 17. A face without an
// OS/2 table falls back to QFontMetrics.
struct CellMetrics {
  int ascent = 0;
  int descent = 0;
  int Height() const { return ascent + descent; }
};
CellMetrics WindowCellMetrics(const QFont& font);

}  // namespace dazizud
