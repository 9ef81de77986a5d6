#!/usr/bin/env bash
# Runs the Windows unit tests of build-win/ under wine (build them first with
# scripts/windows-build.sh), then the installer's test (scripts/windows-installer-test.sh, on
# the package of scripts/windows-package.sh). Extra arguments go to ctest, e.g.
# -R SoapHttpTransport, and leave the installer's test out.
#
# The tests talk to the Linux stand-in integrator: dazizud-standin-launcher, from the Linux
# build in ${DAZIZUD_LINUX_BUILD:-build}/ (built here when missing), starts one for each test
# that asks, with a private certificate authority made for this run. The end-to-end tests of
# dazizud-send.exe come from the same build: a Linux program that starts the stand-in and
# runs the executable under wine in this stage's prefix.
#
# wine runs in a private prefix made for this run and removed afterwards, with one wineserver
# kept alive for the whole stage: a cold wine start costs seconds, a warm one a tenth of a
# second. The prefix, the Turkish locale and the zone: scripts/wine-prefix.sh.
#
# The whole stage runs on a virtual display of its own (xvfb-run), where the window's tests
# show their windows: wine's desktop process starts with the prefix's first program and must
# find the display then, or no window can be made later. Windows has Tahoma; the prefix gets
# the regular face from fonts-wine. Only the regular face: the bold file of fonts-wine has no
# usable character map, and wine emboldens the regular face itself when no bold face exists.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
if [ -z "${DAZIZUD_ON_XVFB:-}" ]; then
  DAZIZUD_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

source scripts/wine-prefix.sh
launcher_pid=""
finish() {
  [ -z "$launcher_pid" ] || kill "$launcher_pid" 2>/dev/null || true
  wine_stage_end
}
trap finish EXIT
wine_stage_begin /tmp/dazizud-wine.XXXXXX

# wine hands a document it is asked to open to the host's xdg-open: here it only records it.
mkdir -p "$stage/bin"
printf '#!/bin/sh\necho "$*" >> "%s/opened.txt"\n' "$stage" > "$stage/bin/xdg-open"
chmod +x "$stage/bin/xdg-open"
export PATH="$stage/bin:$PATH"

linux_build="${DAZIZUD_LINUX_BUILD:-build}"
[ -f "$linux_build/CMakeCache.txt" ] || cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux_build" --target dazizud-standin-launcher send_console_wine_test -j"$(nproc)" >/dev/null
# dazizud-send.exe end to end: a Linux test program that runs it under wine (CTest runs it in
# parts, cmake/windows/EndToEnd.cmake).
export DAZIZUD_WINE_E2E_TEST="$(cd "$linux_build" && pwd)/tests/e2e/send_console_wine_test"
coproc launcher { exec "$linux_build/tests/support/dazizud-standin-launcher"; }
launcher_pid=$launcher_PID
read -r ready <&"${launcher[0]}"
case "$ready" in
  "READY port="*) ;;
  *) echo "dazizud-standin-launcher did not start: $ready" >&2; exit 1 ;;
esac
ready="${ready#READY port=}"
export DAZIZUD_STANDIN_LAUNCHER="${ready%% *}"
export DAZIZUD_TEST_CA="${ready#* ca=}"

started=$(date +%s%N)
mkdir -p "$WINEPREFIX"
wine cmd /c exit >/dev/null 2>&1  # makes the prefix on the display
wineserver -w                      # the new prefix finishes its set-up in the background
cp /usr/share/wine/fonts/tahoma.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
wineserver -p
wine cmd /c exit >/dev/null 2>&1  # starts the system processes of the server kept for the stage
# The virtual display has no window manager: wine places its windows itself, and taking a
# window down no longer waits 2 s for a manager's answer that never comes.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
echo "wine prefix ready in $(( ($(date +%s%N) - started) / 1000000 )) ms"

# wine itself now and then fails a test process: about once in a few thousand starts here a
# program ended at once with no output. So a test that fails under wine gets one more attempt
# (unless the arguments ask for repeats of their own), except the security tests: a
# certificate or framing verdict that needs a second attempt is no verdict, so they fail on
# their first failure. Every second attempt is recorded in build-win/wine-second-attempts.tsv
# (one line per run, then one per test that needed it), and the stage ends by telling, for
# each test that ever needed one, in how many of the recorded runs it did. The Linux stage has
# no second attempts.
security_tests='^(CertificateTrust|AnswerFraming)\.|^SoapHttpTransport\.(JudgesTheServerCertificate|UnreadableTrustedCertificates)'
second_attempt=1
for argument in "$@"; do
  case "$argument" in --repeat*) second_attempt=0 ;; esac
done
tally="$root/build-win/wine-second-attempts.tsv"
set +e
ctest --test-dir "$root/build-win" --output-on-failure -j"$(nproc)" "$@" 2>&1 | tee "$stage/ctest.log"
status=${PIPESTATUS[0]}
set -e
failed_file="$root/build-win/Testing/Temporary/LastTestsFailed.log"
failed=""
[ "$status" -eq 0 ] || [ ! -f "$failed_file" ] || failed=$(sed -E 's/^[0-9]+://' "$failed_file" | sort -u)
printf 'run\t%s\n' "$(date -u +%Y-%m-%dT%H:%M:%SZ)" >> "$tally"
if [ -n "$failed" ] && [ "$second_attempt" -eq 1 ]; then
  security_failed=$(printf '%s\n' $failed | { grep -E "$security_tests" || true; })
  retried=$(printf '%s\n' $failed | { grep -vE "$security_tests" || true; })
  status=0
  if [ -n "$retried" ]; then
    printf '\nwindows-test.sh: a second attempt for what failed under wine (security tests get none):\n'
    set +e
    # By exact name: CTest's own --rerun-failed goes by test numbers, which the cases listed
    # when the tests start do not keep from one ctest call to the next.
    exactly="^($(printf '%s\n' $retried | sed 's/[][().*+?^$|\\]/\\&/g' | paste -sd'|'))\$"
    ctest --test-dir "$root/build-win" --output-on-failure -j"$(nproc)" -R "$exactly" 2>&1 |
      tee "$stage/ctest-second.log"
    status=${PIPESTATUS[0]}
    set -e
    still_failing=""
    [ "$status" -eq 0 ] || still_failing=$(sed -E 's/^[0-9]+://' "$failed_file" | sort -u)
    for test in $retried; do
      if printf '%s\n' $still_failing | grep -qxF "$test"; then outcome="failed twice"; else outcome="passed"; fi
      printf 'second attempt\t%s\t%s\n' "$test" "$outcome" >> "$tally"
    done
  fi
  if [ -n "$security_failed" ]; then
    printf '\nwindows-test.sh: security tests failed (no second attempt for them):\n'
    printf '  %s\n' $security_failed
    status=1
  fi
fi
runs=$(grep -c '^run' "$tally")
if grep -q '^second attempt' "$tally"; then
  printf '\nwindows-test.sh: tests that needed a second attempt under wine, over the %s runs recorded in %s:\n' \
    "$runs" "${tally#"$root"/}"
  awk -F'\t' -v runs="$runs" '$1 == "second attempt" { needed[$2]++; if ($3 != "passed") twice[$2]++ }
    END { for (t in needed) printf "  %s: %d of %d runs%s\n", t, needed[t], runs,
                                   twice[t] ? sprintf(" (failed the second attempt too in %d)", twice[t]) : "" }' \
    "$tally" | sort -t: -k2 -rn
else
  printf '\nwindows-test.sh: no test needed a second attempt under wine over the %s runs recorded in %s\n' \
    "$runs" "${tally#"$root"/}"
fi
[ "$status" -eq 0 ] || exit "$status"

# The whole stage (no ctest arguments) also installs and uninstalls the installer that
# scripts/windows-package.sh made, in this prefix.
[ $# -gt 0 ] || bash scripts/windows-installer-test.sh
