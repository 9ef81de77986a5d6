#!/usr/bin/env bash
# Packs the Windows build (scripts/windows-build.sh makes build-win/) for shops:
#   build-win/package/DAzizud-<version>-win64-setup.exe  the NSIS installer
#                                                        (packaging/windows/dazizud.nsi)
#   build-win/package/DAzizud-<version>-win64.zip        the same files in a folder DAzizud\
# Both hold the programs this build makes (dazizud-send.exe; dazizud.exe once the window is
# built for Windows), stripped of their debugging information, the commented example
# deployment file dazizud.ini, LICENSE.txt and integration-guide.md.
#
#   bash scripts/windows-package.sh [BUILD_DIR]     (default build-win)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-win}"
generated="$build/packaging/windows"
if [ ! -f "$generated/executables.txt" ]; then
  echo "windows-package.sh: $build is no Windows build: run scripts/windows-build.sh first" >&2
  exit 1
fi
define() { sed -n "s/^!define $1 \"\(.*\)\"\$/\1/p" "$generated/identity.nsh"; }
product="$(define DAZIZUD_PRODUCT)"
version="$(define DAZIZUD_VERSION)"

targets=()
executables=()
while IFS=$'\t' read -r target file; do
  [ -n "$target" ] || continue
  targets+=("$target")
  executables+=("$file")
done <"$generated/executables.txt"
# The programs as the sources stand now (nothing to do when the build is current).
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)" >/dev/null

out="$(realpath "$build")/package"
stage="$out/stage/$product"
rm -rf "$out"
mkdir -p "$stage"
for file in "${executables[@]}"; do
  x86_64-w64-mingw32-strip -o "$stage/$(basename "$file")" "$file"
done
cp "$generated/dazizud.ini" "$stage/dazizud.ini"
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"  # Windows' line ends, a name that opens in Notepad
cp docs/integration-guide.md "$stage/integration-guide.md"

installer="$out/$product-$version-win64-setup.exe"
zip="$out/$product-$version-win64.zip"
makensis -V2 -INPUTCHARSET UTF8 "-DIDENTITY=$(realpath "$generated/identity.nsh")" "-DSTAGE=$stage" \
  "-DOUTFILE=$installer" packaging/windows/dazizud.nsi
(cd "$out/stage" && zip -q -X -r "$zip" "$product")

for file in "$installer" "$zip"; do
  printf '%-48s %9s bytes\n' "${file#"$(pwd)/"}" "$(stat -c %s "$file")"
done
echo "contents: $(cd "$stage" && ls | tr '\n' ' ')"
