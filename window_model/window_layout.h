// The status window's layout, the same on every toolkit: its size, where each element stands,
// the colours and the fonts' character heights. Sizes and positions are pixels at 96 dots per
// inch, measured from the window's top-left corner; colours are 0xRRGGBB.
#pragma once

#include <cstdint>

namespace dazizud::window_layout {

struct Rectangle {
  int x, y, width, height;
};

// A frameless window: the client area is the whole window.
inline constexpr int kWidth = 488;
inline constexpr int kHeight = 229;

// The elements, by the names a person meets them by.
inline constexpr Rectangle kHeaderBar{0, 0, kWidth, 35};      // Panel7, docked to the top
inline constexpr int kLogoHeight = kHeaderBar.height;           // imgFirma: as wide as its picture
inline constexpr Rectangle kStatusLabel{0, 35, kWidth, 40};   // DurumMesaji, below the header
inline constexpr Rectangle kErrorBox{40, 89, 409, 89};        // RE_Log1
inline constexpr Rectangle kBottomBar{3, 186, 482, 40};       // pnlUygula, 3 px margins all round

inline constexpr std::uint32_t kWindowColour = 0x808080;     // wherever no element covers it
inline constexpr std::uint32_t kHeaderColour = 0x4267B2;
inline constexpr std::uint32_t kBarColour = 0x06AA40;         // the same, enabled or not
inline constexpr std::uint32_t kLabelTextColour = 0xFFFFFF;  // the status and the bar's caption
inline constexpr std::uint32_t kBoxColour = 0xFFFFFF;
inline constexpr std::uint32_t kBoxTextColour = 0x000000;

// Tahoma, by character height (the cell less its internal leading).
struct Font {
  int pixels;
  bool bold;
};
inline constexpr Font kWindowFont{11, false};
inline constexpr Font kStatusFont{17, true};
inline constexpr Font kErrorBoxFont{11, false};  // with the Turkish character set
inline constexpr Font kBarFont{15, true};

// The busy pointer's picture is 32 x 32 with its hotspot at the top-left corner.
inline constexpr int kBusyCursorHotspotX = 0;
inline constexpr int kBusyCursorHotspotY = 0;

}  // namespace dazizud::window_layout
