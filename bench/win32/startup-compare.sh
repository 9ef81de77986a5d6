#!/usr/bin/env bash
# Start-up of the status window program against a minimal Win32 window of the same size, under
# wine on a virtual display, side by side in one run: N pairs of starts (minimal, then the
# status window), each timed from the moment the script starts the program through wine to
# the end of its first paint, so wine's own start counts alike for both. Prints the medians,
# the median of the pairs' ratios and the machine's load.
# Usage: bench/win32/startup-compare.sh [BUILD_DIR [N]]   (BUILD_DIR: build-win/app_win32/bench)
# Without WINEPREFIX it makes a private prefix on a virtual display of its own.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$(realpath "${1:-build-win/app_win32/bench}")"
runs="${2:-15}"
if [ -z "${WINEPREFIX:-}" ]; then
  if [ -z "${DAZIZUD_ON_XVFB:-}" ]; then
    DAZIZUD_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$runs"
  fi
  stage="$(mktemp -d /tmp/dazizud-startup.XXXXXX)"
  export WINEPREFIX="$stage/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  trap 'wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; rm -rf "$stage"' EXIT
  mkdir -p "$WINEPREFIX"
  wine cmd /c exit >/dev/null 2>&1
  wineserver -w
  cp /usr/share/wine/fonts/tahoma.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  wineserver -p
  wine cmd /c exit >/dev/null 2>&1
fi
first_paint() {
  local started painted
  started=$(date +%s%N)
  painted=$(wine "$1" | awk '/first-paint-unix-ms/ {print $2}')
  awk -v p="$painted" -v s="$started" 'BEGIN {printf "%.1f\n", p - s / 1e6}'
}
# One start of each first, not counted: the files come into the page cache.
first_paint "$build/minimal_window.exe" >/dev/null
first_paint "$build/status_window_start.exe" >/dev/null
minimal=() status=() ratios=()
for _ in $(seq "$runs"); do
  m=$(first_paint "$build/minimal_window.exe")
  s=$(first_paint "$build/status_window_start.exe")
  minimal+=("$m") status+=("$s")
  ratios+=("$(awk -v s="$s" -v m="$m" 'BEGIN {printf "%.3f\n", s/m}')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
echo "minimal window: $(median "${minimal[@]}") ms (median of ${runs})"
echo "status window:  $(median "${status[@]}") ms (median of ${runs})"
echo "load average:   $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
r=$(median "${ratios[@]}")
awk -v r="$r" 'BEGIN {printf "ratio: %.2f, median of the pairs (goal: at most 1.30)\n", r; exit !(r <= 1.30)}'
