#!/usr/bin/env bash
# Cross-builds the Windows executables and tests into build-win/ (mingw-w64, see
# cmake/mingw-w64-x86_64.cmake). Extra arguments go to the build, e.g. --target text_test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# ccache keeps a second build of unchanged sources to seconds.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake --preset windows "${launcher[@]}" >/dev/null
cmake --build --preset windows -j"$(nproc)" "$@"
