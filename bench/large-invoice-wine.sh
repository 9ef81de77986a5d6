#!/usr/bin/env bash
# bench/large_invoice_run.cpp for dazizud-send.exe under wine: a whole run with a large
# invoice or a large PDF answer, in a private wine prefix with a warm wineserver
# (bench/wine-bench-prefix.sh); prints the machine's load before and after.
#
#   bash bench/large-invoice-wine.sh [MEGABYTES] [RUNS]
#   bash bench/large-invoice-wine.sh --pdf MEGABYTES [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build="${DAZIZUD_LINUX_BUILD:-build}"
[ -f "$linux_build/CMakeCache.txt" ] || cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux_build" --target large_invoice_run dazizud-standin -j2 >/dev/null
source bench/wine-bench-prefix.sh
echo "load before: $(uptime)"
"$linux_build/bench/large_invoice_run" --wine "$@"
echo "load after:  $(uptime)"
