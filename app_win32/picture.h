// Pictures: PNG files decoded through the Windows Imaging Component, the built-in artwork as
// raw pixels, and the GDI objects the window makes of them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app_win32/gdi_object.h"

namespace dazizud {

// Pixels top-down, row after row, each 0xAARRGGBB with the colour premultiplied by alpha.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  bool Empty() const { return width == 0 || height == 0; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
  friend bool operator==(const Picture&, const Picture&) = default;
};

// Decodes PNG bytes; any other format is refused, whatever its content says it is.
// Raises Error with the decoder's reason when the bytes are not a PNG picture it can decode.
// Initialises COM on the calling thread for the decode when it has not been (and leaves it as
// it was afterwards).
Picture DecodePng(const void* bytes, std::size_t size);

// A PNG picture embedded in the executable as an RCDATA resource.
Picture EmbeddedPng(int resource_id);

// A picture embedded as raw pixels (RCDATA: width x height pixels of 8-bit B, G, R, A, alpha
// straight, rows from the top), premultiplied here. No decoder, no COM. Raises Error when the
// resource is missing or not of that size.
Picture EmbeddedPixels(int resource_id, int width, int height);

// The picture scaled to width x height (unchanged when it already has that size).
Picture Scaled(const Picture& picture, int width, int height);

// The picture blended by its alpha over a solid colour (0xRRGGBB): every pixel opaque.
Picture OverColour(const Picture& picture, std::uint32_t rgb);

// An icon (or a cursor with its hotspot) with the picture's alpha, owned by the caller. Empty
// when the system refuses.
OwnedIcon MakeIcon(const Picture& picture);
OwnedCursor MakeCursor(const Picture& picture, int hotspot_x, int hotspot_y);

// Draws an opaque picture with its top-left corner at (x, y).
void DrawPicture(HDC dc, const Picture& picture, int x, int y);

}  // namespace dazizud
