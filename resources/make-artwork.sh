#!/usr/bin/env bash
# Draws the window's artwork with ImageMagick and writes the PNGs beside this script.
# Run it once after changing the drawing; the PNGs are committed, the build only embeds them.
#   logo.png         133 x 35, white "DAzizud" lettering on a transparent ground
#   dazizud.png      48 x 48, the application icon (a green sheet with a white arrow)
#   busy_cursor.png  32 x 32, black and white on transparent: an hourglass over "SQL"
set -euo pipefail
cd "$(dirname "$0")"
font=DejaVu-Sans-Bold

# -strip keeps the files byte-stable (no time stamps in them).
convert -size 133x35 xc:none -font "$font" -pointsize 24 -fill white \
  -gravity center -annotate +0+0 'DAzizud' -strip PNG32:logo.png

convert -size 48x48 xc:none \
  -fill '#06AA40' -stroke '#04702A' -strokewidth 2 -draw 'roundrectangle 3,3 44,44 8,8' \
  -stroke none -fill white -draw 'rectangle 12,11 30,13' -draw 'rectangle 12,17 30,19' \
  -draw 'rectangle 12,23 24,25' \
  -draw 'polygon 24,31 34,31 34,27 42,34 34,41 34,37 24,37' \
  -strip PNG32:dazizud.png

# Hard edges only: the cursor is black and white with a mask, no grey.
convert -size 32x32 xc:none +antialias \
  -fill white -stroke black -strokewidth 1 \
  -draw 'polygon 5,1 19,1 19,3 17,3 17,6 13,10 17,14 17,17 19,17 19,19 5,19 5,17 7,17 7,14 11,10 7,6 7,3 5,3' \
  -stroke none -fill black \
  -draw 'point 10,5' -draw 'point 12,5' -draw 'point 14,5' -draw 'point 11,6' -draw 'point 13,6' \
  -draw 'point 12,7' -draw 'point 12,11' -draw 'point 12,13' -draw 'point 11,15' -draw 'point 13,15' \
  -draw 'rectangle 9,16 15,16' \
  -font DejaVu-Sans-Mono-Bold -pointsize 10 -fill black -stroke none \
  -annotate +3+30 'SQL' \
  -strip PNG32:busy_cursor.png
