#!/usr/bin/env bash
# Shows the real status window on a virtual X display and prints what a window manager would
# read from it (always-on-top state, Motif decoration hints, title, icon), with screenshots.
#   scripts/window-on-xvfb.sh [BUILD_DIR] [OUT_DIR]
# Two starts: a normal one (waiting state) and one whose dealer logo is missing (error box,
# then the window with an enabled bar, which a click closes with exit status 0).
set -euo pipefail
build=$(realpath "${1:-build}")
out=$(mkdir -p "${2:-/tmp/dazizud-xvfb}" && realpath "${2:-/tmp/dazizud-xvfb}")
[ -x "$build/app/dazizud" ] || { echo "no $build/app/dazizud: build first" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The program finds dazizud.ini beside itself: a private copy points it at a scratch folder.
mkdir -p "$work/bin" "$work/folder/Icons"
cp "$build/app/dazizud" "$work/bin/"
cp -r "$build/lib" "$work/lib"  # the send engine module, found at ../lib/<arch>/dazizud/
printf 'WorkingFolder=%s\n' "$work/folder" > "$work/bin/dazizud.ini"

exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xvfb_pid <&3
read -r display_number <&3
export DISPLAY=":$display_number"

start() {
  "$work/bin/dazizud" 2>/dev/null &
  app_pid=$!
}
# Waits for a mapped window of the program whose name matches $1 and prints its id.
window_named() { xdotool search --sync --onlyvisible --pid "$app_pid" --name "$1" | head -n1; }

echo "== normal start: waiting state"
: > "$work/folder/Velmora.ini"
start
id=$(xdotool search --sync --onlyvisible --pid "$app_pid" --class dazizud | head -n1)
xprop -id "$id" _NET_WM_STATE _MOTIF_WM_HINTS _NET_WM_NAME WM_NAME WM_CLASS
echo "_NET_WM_ICON: $(xprop -id "$id" _NET_WM_ICON | head -c 60)..."
xwininfo -id "$id" | grep -E "Absolute|Width|Height"
import -window root "$out/waiting.png"
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""

echo "== lis=2 without its logo: error box first"
printf 'lis=2\n' > "$work/folder/Velmora.ini"
start
box=$(window_named '^dazizud$')
xprop -id "$box" WM_NAME
import -window root "$out/error-box.png"
xdotool windowfocus --sync "$box" key Return
id=$(xdotool search --sync --onlyvisible --pid "$app_pid" --class dazizud | head -n1)
sleep 0.3  # screenshot only: let the window paint once
import -window root "$out/after-error.png"
# The bottom bar's middle, in screen coordinates.
eval "$(xdotool getwindowgeometry --shell "$id")"
xdotool mousemove $((X + 244)) $((Y + 206)) click 1
status=0; wait "$app_pid" || status=$?
app_pid=""
echo "exit status after the click: $status"
echo "screenshots: $out/waiting.png $out/error-box.png $out/after-error.png"
