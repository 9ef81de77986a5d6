#!/usr/bin/env bash
# Runs the Windows unit tests of build-win/ under wine (build them first with
# scripts/windows-build.sh). Extra arguments go to ctest, e.g. -R SoapHttpTransport.
#
# wine runs in a private prefix made for this run and removed afterwards, with one wineserver
# kept alive for the whole stage: a cold wine start costs seconds, a warm one a tenth of a
# second. The Turkish locale gives the system code page 1254 (GetACP), as on a Turkish
# Windows; the zone is Istanbul's.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

stage="$(mktemp -d /tmp/dazizud-wine.XXXXXX)"
export WINEPREFIX="$stage/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or Gecko installer prompts in a new prefix
export LANG=tr_TR.UTF-8
export TZ=Europe/Istanbul
unset DISPLAY  # nothing here needs a window

finish() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$stage"
}
trap finish EXIT

started=$(date +%s%N)
mkdir -p "$WINEPREFIX"
wineserver -p
wine cmd /c exit >/dev/null 2>&1  # makes the prefix, then starts the system processes
echo "wine prefix ready in $(( ($(date +%s%N) - started) / 1000000 )) ms"

ctest --test-dir "$root/build-win" --output-on-failure -j"$(nproc)" "$@"
