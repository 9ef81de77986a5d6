# Sourced by the wine benchmarks: builds dazizud-send.exe and the test opener, makes a private
# wine prefix with a warm wineserver (scripts/wine-prefix.sh, as scripts/windows-test.sh) in
# which a stored PDF is handed to the test opener (wine's own entry would hand it to the Linux
# desktop), and names the executable in DAZIZUD_SEND_WINDOWS_EXE. The caller is in the
# project's root with `set -euo pipefail`.
root="$(pwd)"
bash scripts/windows-build.sh --target dazizud-send dazizud-test-opener >/dev/null

source scripts/wine-prefix.sh
trap wine_stage_end EXIT
wine_stage_begin /tmp/dazizud-wine-bench.XXXXXX
unset DISPLAY
wineserver -p
wine cmd /c exit >/dev/null 2>&1
opener="Z:$(echo "$root/build-win/dazizud-test-opener.exe" | tr / '\\')"
wine reg add 'HKLM\Software\Classes\.pdf' /ve /d DAzizudBenchPdf /f >/dev/null 2>&1
wine reg add 'HKLM\Software\Classes\DAzizudBenchPdf\shell\open\command' /ve /d "\"$opener\" \"%1\"" /f >/dev/null 2>&1
# Another build of the program may be named (the figures before a change).
export DAZIZUD_SEND_WINDOWS_EXE="${DAZIZUD_SEND_WINDOWS_EXE:-$root/build-win/cli/dazizud-send.exe}"
