// The window's fonts. Tahoma comes from fonts-wine; without it the toolkit substitutes a
// sans-serif face of the same pixel size.
#pragma once

#include <QFont>
#include <QRawFont>

#include "window_model/window_layout.h"

namespace dazizud {

// The pixel size of the window's default font, and of its error box.
inline constexpr int kWindowFontPixels = window_layout::kWindowFont.pixels;

// Where fonts-wine installs Tahoma's two faces.
inline constexpr const char* kTahomaRegularFile = "/usr/share/wine/fonts/tahoma.ttf";
inline constexpr const char* kTahomaBoldFile = "/usr/share/wine/fonts/tahomabd.ttf";

// Which faces RegisterWindowFonts could add.
struct RegisteredFaces {
  bool regular = false;
  bool bold = false;
};

// Registers Tahoma's regular and bold faces with the application, each when its file can be
// read as a Tahoma face (the bold one only beside the regular one). Call once after the QApplication exists. Nothing here is an error: without
// the bold face, bold text is the regular face emboldened by the toolkit; without the regular
// face, the toolkit substitutes a sans-serif face of the same pixel size.
RegisteredFaces RegisterWindowFonts(const char* regular_file = kTahomaRegularFile,
                                    const char* bold_file = kTahomaBoldFile);

// True when the face the toolkit draws a bold font with claims bold weight but has the
// regular face's strokes: fonts-wine's Tahoma Bold has Tahoma Bold's wider advances (so texts
// wrap as in Tahoma Bold) over the regular outlines. Such text is drawn a second time one pixel
// to the right, as bold has long been simulated. False for a regular font, for a true bold face
// and for a regular face the toolkit emboldens itself.
bool BoldFaceDrawsThinStrokes(const QFont& font);

// The width of a glyph's outline in em, from the bounding box a TrueType face stores in front
// of every outline: nothing is loaded, scaled or hinted for it. 0 when the face keeps no such
// box for the glyph (no TrueType outlines, an empty glyph, tables cut short).
double StoredOutlineWidthInEm(const QRawFont& face, quint32 glyph);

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
