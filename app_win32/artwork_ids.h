// Resource numbers of the artwork embedded in the executables (artwork.rc.in).
#pragma once

#define DAZIZUD_LOGO_PNG 101
#define DAZIZUD_ICON_PNG 102
#define DAZIZUD_BUSY_CURSOR_PNG 103
