#!/usr/bin/env bash
# Builds the Debian packages dazizud and dazizud-standin and checks each with lintian, which
# must report no error and no warning (informational tags are printed, not failed on). Then
# checks that each package holds what it should: the programs, their manual pages, and the
# sender's version.
#
#   bash scripts/package.sh              configures build-package/ with Debian's hardening
#                                        flags, builds the programs and packages them
#   bash scripts/package.sh BUILD_DIR    packages an already built folder (the test command
#                                        passes its own, so nothing is built twice)
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"

if [ $# -ge 1 ]; then
  build="$1"
else
  bash scripts/install-deps.sh
  build="build-package"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    # The flags Debian builds its own packages with (stack protector, fortify, full RELRO).
    eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
    CXXFLAGS="$CXXFLAGS $CPPFLAGS" cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DDAZIZUD_BUILD_TESTS=OFF -DDAZIZUD_BUILD_BENCH=OFF >/dev/null
  fi
  cmake --build "$build" -j"$(nproc)"
fi

rm -f "$build"/dazizud_*.deb "$build"/dazizud-standin_*.deb
if ! (cd "$build" && cpack -G DEB >cpack.log 2>&1); then
  cat "$build/cpack.log" >&2
  exit 1
fi
debs=("$build"/dazizud_*.deb "$build"/dazizud-standin_*.deb)

# lintian refuses nothing when run as root, it only says so; that line is not a finding.
echo "lintian --pedantic --display-info ${debs[*]}"
if ! lintian --pedantic --display-info --fail-on error,warning "${debs[@]}" 2> >(grep -v "running with root privileges" >&2); then
  echo "package.sh: lintian reports errors or warnings" >&2
  exit 1
fi

contents="$(mktemp -d)"
trap 'rm -rf "$contents"' EXIT
fail() { echo "package.sh: $*" >&2; exit 1; }
for deb in "${debs[@]}"; do
  name="$(dpkg-deb -f "$deb" Package)"
  dpkg-deb -x "$deb" "$contents/$name"
  printf '%-16s %8s bytes  %s\n' "$name" "$(stat -c %s "$deb")" "$deb"
done

sender="$contents/dazizud"
standin="$contents/dazizud-standin"
for page in dazizud dazizud-send; do
  [ -f "$sender/usr/share/man/man1/$page.1.gz" ] || fail "dazizud lacks the manual page $page(1)"
  man --warnings -l "$sender/usr/share/man/man1/$page.1.gz" >/dev/null
done
for page in dazizud-standin dazizud-standin-ca; do
  [ -f "$standin/usr/share/man/man1/$page.1.gz" ] || fail "dazizud-standin lacks the manual page $page(1)"
done
for file in usr/share/doc/dazizud/integration-guide.md usr/share/doc/dazizud/examples/dazizud.ini \
            usr/share/doc/dazizud/copyright usr/share/doc/dazizud/changelog.gz; do
  [ -f "$sender/$file" ] || fail "dazizud lacks /$file"
done
# The window loads its send run from a module of its own when the start timer ticks.
find "$sender/usr/lib" -name 'dazizud-send-engine.so' 2>/dev/null | grep -q . ||
  fail "dazizud lacks the send engine module dazizud-send-engine.so"
for file in usr/bin/dazizud-standin usr/bin/dazizud-standin-ca usr/share/doc/dazizud-standin/examples/standin.conf; do
  [ -f "$standin/$file" ] || fail "dazizud-standin lacks /$file"
done
if find "$sender" -name 'dazizud-standin*' | grep -q .; then
  fail "the stand-in leaked into the sender's package"
fi

version="$(dpkg-deb -f "${debs[0]}" Version)"
said="$("$sender/usr/bin/dazizud-send" --version)"
[ "$said" = "dazizud-send $version" ] || fail "dazizud-send --version says \"$said\", the package is $version"
echo "package.sh: both packages pass lintian; dazizud-send --version: $said"
