#!/usr/bin/env bash
# A run with lookup at 50 ms round-trip time for dazizud-send.exe under wine beside the Linux
# dazizud-send (bench/latency_wine_run.cpp), in a private wine prefix with a warm wineserver
# (bench/wine-bench-prefix.sh); prints the machine's load before and after.
#
#   bash bench/latency-wine.sh [runs]      (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build="${DAZIZUD_LINUX_BUILD:-build}"
[ -f "$linux_build/CMakeCache.txt" ] || cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux_build" --target latency_wine_run dazizud-send -j2 >/dev/null
source bench/wine-bench-prefix.sh
echo "load before: $(uptime)"
"$linux_build/bench/latency_wine_run" "$@"
echo "load after:  $(uptime)"
