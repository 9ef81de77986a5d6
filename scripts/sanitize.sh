#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan and runs
# the whole test suite there. Leak reports are suppressed only for the libraries named in
# scripts/lsan.supp (caches the font and window libraries keep until exit).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

# The test executables run at build time too (test discovery), so the options apply to both.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cmake --preset asan
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"
