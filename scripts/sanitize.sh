#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan and runs
# the whole test suite there. Leak reports are suppressed only for the libraries named in
# scripts/lsan.supp (caches the font and window libraries keep until exit).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${ASAN_BUILD_DIR:-$PWD/build-asan}"
jobs="$(nproc)"

# The test executables run at build time too (test discovery), so the options apply to both.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAZIZUD_SANITIZE=ON -DDAZIZUD_BUILD_BENCH=OFF
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"
