#!/usr/bin/env bash
# Start-up time to the first shown window: the status window against a minimal Qt 6 program
# with an empty 488 x 229 window, side by side in one hyperfine run on a virtual X display;
# then the two programs in PAIRS pairs (100 unless given), one right after the other. The last
# lines give the ratio of the two medians, of the mean processor times, and the median of the
# pairs' ratios.
#   bench/startup.sh [BUILD_DIR [PAIRS]]
set -euo pipefail
build=$(realpath "${1:-build}")
pairs=${2:-100}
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
  END { printf "medians: minimal %.1f ms, window %.1f ms, window / minimal %.2f\n", minimal * 1000, window * 1000, window / minimal }' \
  "$build/bench/startup.csv"
# Processor time (user + system) barely depends on what else the machine runs.
awk -F, 'NR == 2 { minimal = $5 + $6 } NR == 3 { window = $5 + $6 }
  END { printf "processor time: minimal %.1f ms, window %.1f ms, window / minimal %.2f\n", minimal * 1000, window * 1000, window / minimal }' \
  "$build/bench/startup.csv"
# Pairs: the two programs one right after the other, PAIRS times, and the median of the pairs'
# ratios. Work of other processes that comes and goes during the run hits both of a pair alike,
# so on a shared machine this is the figure to judge by.
# Every other pair starts with the window, so neither program gains by going first.
ratios="$build/bench/startup_pairs.txt"
: >"$ratios"
for pair in $(seq "$pairs"); do
  first="$build/bench/startup_minimal" second="$build/bench/startup_window"
  if [ $((pair % 2)) -eq 0 ]; then first="$build/bench/startup_window" second="$build/bench/startup_minimal"; fi
  hyperfine -N --runs 1 --style none --export-csv "$build/bench/startup_pair.csv" "$first" "$second" >/dev/null
  awk -F, '$1 ~ /startup_minimal$/ { minimal = $2 } $1 ~ /startup_window$/ { window = $2 }
    END { print window / minimal }' "$build/bench/startup_pair.csv" >>"$ratios"
done
sort -g "$ratios" | awk '{ r[NR] = $1 }
  END { printf "pairs: median of %d ratios window / minimal %.2f (quartiles %.2f .. %.2f)\n", NR,
        (r[int((NR + 1) / 2)] + r[int(NR / 2) + 1]) / 2, r[int(NR / 4) + 1], r[int(3 * NR / 4)] }'
