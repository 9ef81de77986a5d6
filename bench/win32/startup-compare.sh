#!/usr/bin/env bash
# Start-up of the status window against a minimal Win32 window of the same size, under wine
# on a virtual display, side by side in one run: the median of N alternating starts of each
# (time from the moment the script starts the program through wine to the end of its first
# paint, so wine's own start counts alike for both). Prints both and their ratio.
# Usage: bench/win32/startup-compare.sh BUILD_DIR [N]   (needs WINEPREFIX and DISPLAY set)
set -euo pipefail
build="$1"
runs="${2:-15}"
minimal=() status=()
first_paint() {
  local started painted
  started=$(date +%s%N)
  painted=$(wine "$1" | awk '/first-paint-unix-ms/ {print $2}')
  awk -v p="$painted" -v s="$started" 'BEGIN {printf "%.1f\n", p - s / 1e6}'
}
for _ in $(seq "$runs"); do
  minimal+=("$(first_paint "$build/minimal_window.exe")")
  status+=("$(first_paint "$build/status_window_start.exe")")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
m=$(median "${minimal[@]}")
s=$(median "${status[@]}")
echo "minimal window: ${m} ms (median of ${runs})"
echo "status window:  ${s} ms (median of ${runs})"
awk -v s="$s" -v m="$m" 'BEGIN {printf "ratio: %.2f (goal: at most 1.30)\n", s/m; exit !(s/m <= 1.30)}'
