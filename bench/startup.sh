#!/usr/bin/env bash
# Start-up time to the first shown window: the status window against a minimal Qt 6 program
# with an empty 488 x 229 window, side by side in one hyperfine run on a virtual X display.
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
  "$build/bench/startup_minimal" "$build/bench/startup_window"
