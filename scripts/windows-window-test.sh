#!/usr/bin/env bash
# Builds the Win32 status window on its own (app_win32/, against a scripted run) in
# build-win-window/ and runs its tests under wine on a virtual display. Extra arguments go to
# the test program, e.g. --gtest_filter='*Logo*'.
#
# wine runs in a private prefix made for this run, with one wineserver for the whole stage.
# Windows has Tahoma; wine's prefix gets the regular face from fonts-wine. Only the regular
# face: the bold file of fonts-wine has no usable character map, and wine emboldens the
# regular face by itself when no bold face is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build="$root/build-win-window"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
[ -f "$toolchain" ] || { echo "missing $toolchain" >&2; exit 2; }

cmake -S "$root/app_win32" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target status_window_win32_test -j2

# The whole wine stage runs on the virtual display: wine's desktop process starts with the
# prefix's first program and must find the display then, or no window can be made later.
if [ -z "${DAZIZUD_ON_XVFB:-}" ]; then
  DAZIZUD_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

stage="$(mktemp -d /tmp/dazizud-wine-window.XXXXXX)"
export WINEPREFIX="$stage/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=tr_TR.UTF-8
export TZ=Europe/Istanbul
finish() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$stage"
}
trap finish EXIT
mkdir -p "$WINEPREFIX"
wine cmd /c exit >/dev/null 2>&1
# The new prefix finishes its set-up in the background: wait for it, then keep one server.
wineserver -w
cp /usr/share/wine/fonts/tahoma.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
wineserver -p
wine cmd /c exit >/dev/null 2>&1

cd "$build"
wine ./status_window_win32_test.exe "$@"
