#!/usr/bin/env bash
# Start-up time to the first shown window: the status window against a minimal Qt 6 program
# with an empty 488 x 229 window, side by side in one hyperfine run on a virtual X display;
# the last line gives the ratio of the two medians.
#   bench/startup.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build}")
for program in startup_window startup_minimal; do
  [ -x "$build/bench/$program" ] || { echo "no $build/bench/$program: build it first" >&2; exit 1; }
done
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xvfb_pid <&3
read -r display_number <&3
export DISPLAY=":$display_number"
hyperfine -N --warmup 5 --runs 40 --export-markdown "$build/bench/startup.md" \
  --export-csv "$build/bench/startup.csv" \
  "$build/bench/startup_minimal" "$build/bench/startup_window"
# The medians' ratio: a few runs slowed by other work on the machine move it less than the means.
awk -F, 'NR == 2 { minimal = $4 } NR == 3 { window = $4 }
  END { printf "median: minimal %.1f ms, window %.1f ms, window / minimal %.2f\n", minimal * 1000, window * 1000, window / minimal }' \
  "$build/bench/startup.csv"
