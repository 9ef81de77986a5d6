// What the toolkits' own tests look for in a rendered status window, so both windows are held
// to one table: where each element stands and which colour shows at sampled points. The
// numbers are written out here, apart from window_layout.h, so a slip there shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace dazizud::layout_samples {

struct Place {
  const char* element;
  int x, y, width, height;
};

inline constexpr Place kPlaces[] = {
    {"Panel7", 0, 0, 488, 35},      {"imgFirma", 0, 0, 133, 35},     {"DurumMesaji", 0, 35, 488, 40},
    {"RE_Log1", 40, 89, 409, 89},   {"pnlUygula", 3, 186, 482, 40},
};

inline constexpr std::uint32_t kGrey = 0x808080;
inline constexpr std::uint32_t kHeader = 0x4267B2;
inline constexpr std::uint32_t kGreen = 0x06AA40;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;

struct Sample {
  const char* where;
  int x, y;
  std::uint32_t rgb;
};

// The window right after the show handler, with the built-in logo.
inline constexpr Sample kColours[] = {
    {"header right of the logo", 300, 17, kHeader},
    {"header behind the logo's transparent ground", 0, 0, kHeader},
    {"status label has no fill", 3, 50, kGrey},
    {"band above the error box", 200, 80, kGrey},
    {"left of the error box", 20, 120, kGrey},
    {"right of the error box", 470, 120, kGrey},
    {"inside the error box", 200, 130, kWhite},
    {"margin left of the bar", 1, 200, kGrey},
    {"margin below the bar", 200, 227, kGrey},
    {"bottom bar", 10, 190, kGreen},
    {"bottom bar's far corner", 484, 225, kGreen},
};

// A band of rows that hold text, with the horizontal extent of its text's pixels.
struct Band {
  int first_row, last_row, left, right;
};

// The text lines of the status label's rows (y 35..74) across the window's width, where
// is_text(x, y) says whether a pixel belongs to text; rows at most one blank row apart are
// one line.
template <typename IsText>
std::vector<Band> StatusTextLines(IsText is_text) {
  std::vector<Band> bands;
  for (int y = 35; y < 75; ++y) {
    int left = -1, right = -1;
    for (int x = 0; x < 488; ++x) {
      if (!is_text(x, y)) continue;
      if (left < 0) left = x;
      right = x;
    }
    if (left < 0) continue;
    if (!bands.empty() && bands.back().last_row >= y - 2) {
      Band& band = bands.back();
      band.last_row = y;
      band.left = std::min(band.left, left);
      band.right = std::max(band.right, right);
    } else {
      bands.push_back({y, y, left, right});
    }
  }
  return bands;
}

}  // namespace dazizud::layout_samples
