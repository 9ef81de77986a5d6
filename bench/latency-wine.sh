#!/usr/bin/env bash
# A run with lookup at 50 ms round-trip time for dazizud-send.exe under wine beside the Linux
# dazizud-send (bench/latency_wine_run.cpp). Builds both, makes a private wine prefix with a
# warm wineserver (as scripts/windows-test.sh does), prints the machine's load before and after.
#
#   bash bench/latency-wine.sh [runs]      (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
linux_build="${DAZIZUD_LINUX_BUILD:-build}"
[ -f "$linux_build/CMakeCache.txt" ] || cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux_build" --target latency_wine_run dazizud-send -j2 >/dev/null
bash scripts/windows-build.sh --target dazizud-send dazizud-test-opener >/dev/null

stage="$(mktemp -d /tmp/dazizud-wine-bench.XXXXXX)"
export WINEPREFIX="$stage/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=tr_TR.UTF-8
export TZ=Europe/Istanbul
unset DISPLAY
finish() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$stage"
}
trap finish EXIT
mkdir -p "$stage/locale" "$WINEPREFIX"
localedef -i tr_TR -f UTF-8 "$stage/locale/tr_TR.UTF-8"
export LOCPATH="$stage/locale"
export LC_ALL=tr_TR.UTF-8 2>/dev/null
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
