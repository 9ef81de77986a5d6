#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 (core and fuzzers only, in build-fuzz) and runs
# each for FUZZ_SECONDS (default 30) from its committed seed corpus in fuzz/corpus/<target>.
# New inputs found go to build-fuzz/corpus/<target>; a crash leaves its input in
# build-fuzz/artifacts/ and makes the script fail. Usage: scripts/fuzz.sh [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$root/build-fuzz"  # the fuzz preset's folder
seconds="${FUZZ_SECONDS:-30}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$build/artifacts"
failed=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  dict=()
  case "$target" in *_answer|invoice_document|xml_reader) dict=(-dict=fuzz/xml.dict) ;; esac
  echo "== $target: ${seconds}s"
  # -timeout: one input taking 10 s is a hang; -rss_limit_mb: bounded memory is a requirement.
  # A fixed seed makes a run repeat the inputs of an earlier run of the same length, so what
  # passed here passes in CI; FUZZ_SEED=0 lets libFuzzer pick a new one for exploring.
  if ! "$build/fuzz/$target" "$corpus" "fuzz/corpus/$target" "${dict[@]}" \
      -seed="${FUZZ_SEED:-20261212}" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" 2>"$build/$target.log"; then
    tail -n 60 "$build/$target.log"
    failed+=("$target")
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$build/$target.log" | tr '\n' ' '
    echo
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi
echo "fuzzing: no faults in ${#targets[@]} targets"
