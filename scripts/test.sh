#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# A header of a higher layer included from a lower one fails the suite before anything builds.
bash scripts/check-layers.sh
jobs="$(nproc)"
cmake --preset linux
cmake --build --preset linux -j"$jobs"
ctest --preset linux -j"$jobs"

# The Debian packages of this build, checked by lintian (about 20 s).
bash scripts/package.sh build

# The Windows build (the core, the console sender, the status window), its installer and zip,
# and its tests under wine on a virtual display, the installer's among them (docs/windows.md).
bash scripts/windows-build.sh
bash scripts/windows-package.sh
bash scripts/windows-test.sh

# The same suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz
# target for a bounded time. DAZIZUD_SKIP_PROOF=1 leaves both out (for a quick local run).
if [ "${DAZIZUD_SKIP_PROOF:-0}" != "1" ]; then
  bash scripts/sanitize.sh
  bash scripts/fuzz.sh
fi
