#!/usr/bin/env bash
# Cross-builds the Windows executables and tests into build-win/ (mingw-w64, see
# cmake/mingw-w64-x86_64.cmake). Extra arguments go to the build, e.g. --target text_test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-win -j"$(nproc)" "$@"
