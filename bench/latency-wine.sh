#!/usr/bin/env bash
# A run with lookup at 50 ms round-trip time for dazizud-send.exe under wine beside the Linux
# dazizud-send (bench/latency_wine_run.cpp). Builds both, makes a private wine prefix with a
# warm wineserver (scripts/wine-prefix.sh, as scripts/windows-test.sh), prints the machine's load before and after.
#
#   bash bench/latency-wine.sh [runs]      (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
linux_build="${DAZIZUD_LINUX_BUILD:-build}"
[ -f "$linux_build/CMakeCache.txt" ] || cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux_build" --target latency_wine_run dazizud-send -j2 >/dev/null
bash scripts/windows-build.sh --target dazizud-send dazizud-test-opener >/dev/null

source scripts/wine-prefix.sh
trap wine_stage_end EXIT
wine_stage_begin /tmp/dazizud-wine-bench.XXXXXX
unset DISPLAY
wineserver -p
wine cmd /c exit >/dev/null 2>&1
# The run opens the PDF it stored: wine's own entry would hand it to the Linux desktop. The
# test opener (which records nothing without DAZIZUD_MARKERS) takes it instead.
opener="Z:$(echo "$root/build-win/dazizud-test-opener.exe" | tr / '\\')"
wine reg add 'HKLM\Software\Classes\.pdf' /ve /d DAzizudBenchPdf /f >/dev/null 2>&1
wine reg add 'HKLM\Software\Classes\DAzizudBenchPdf\shell\open\command' /ve /d "\"$opener\" \"%1\"" /f >/dev/null 2>&1

export DAZIZUD_SEND_WINDOWS_EXE="$root/build-win/cli/dazizud-send.exe"
echo "load before: $(uptime)"
"$linux_build/bench/latency_wine_run" "$@"
echo "load after:  $(uptime)"
