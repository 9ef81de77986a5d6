// Resource numbers of the artwork embedded in the executables (artwork.rc.in).
#pragma once

// The executable's icon (the first icon resource is the one the shell shows).
#define DAZIZUD_APP_ICON 1

// The PNG files as drawn.
#define DAZIZUD_LOGO_PNG 101
#define DAZIZUD_ICON_PNG 102
#define DAZIZUD_BUSY_CURSOR_PNG 103

// The same pictures as raw pixels, 8-bit B, G, R, A (alpha not premultiplied), row after row
// from the top, made by the build from the PNG files: shown without the imaging component,
// whose start-up (COM, the decoder) would cost the window's first paint tens of milliseconds.
#define DAZIZUD_LOGO_PIXELS 111
#define DAZIZUD_ICON_PIXELS 112
#define DAZIZUD_BUSY_CURSOR_PIXELS 113

#define DAZIZUD_LOGO_WIDTH 133
#define DAZIZUD_LOGO_HEIGHT 35
#define DAZIZUD_ICON_SIZE 48
#define DAZIZUD_BUSY_CURSOR_SIZE 32
