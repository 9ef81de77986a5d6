#!/usr/bin/env bash
# The Windows installer under wine: a silent install into a folder of the technician's
# choice, its files, its uninstall entry (version, publisher, the uninstall commands), the
# installed dazizud-send.exe --help, an update that keeps an edited dazizud.ini, and a
# silent uninstall that leaves neither files nor the entry behind.
#
# Runs in the wine prefix of scripts/windows-test.sh, which calls it after the unit tests;
# the package comes from scripts/windows-package.sh.
#
#   bash scripts/windows-installer-test.sh [BUILD_DIR]     (default build-win)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-win}"
: "${WINEPREFIX:?runs in the wine prefix that scripts/windows-test.sh makes}"
fail() { echo "windows-installer-test.sh: $*" >&2; exit 1; }

define() { sed -n "s/^!define $1 \"\(.*\)\"\$/\1/p" "$build/packaging/windows/identity.nsh"; }
product="$(define DAZIZUD_PRODUCT)"
version="$(define DAZIZUD_VERSION)"
publisher="$(define DAZIZUD_PUBLISHER)"
installer="$build/package/$product-$version-win64-setup.exe"
zip="$build/package/$product-$version-win64.zip"
[ -f "$installer" ] && [ -f "$zip" ] || fail "no package in $build/package: run scripts/windows-package.sh first"
started=$(date +%s%N)

# NSIS reads /D= and _?= from the raw command line, last and unquoted; wine would quote an
# argument with spaces, so the command line goes through cmd as one string.
run_raw() { wine cmd /c "$1"; }

target='C:\Program Files\DAzizud Kasa 1'
folder="$(winepath -u "$target")"
[ ! -e "$folder" ] || fail "$target exists before the installation"
run_raw "$(winepath -w "$installer") /S /D=$target" || fail "the silent installation failed ($?)"

# The installer puts the zip's files and its uninstaller into the folder, nothing else.
expected="$( (unzip -Z1 "$zip" | sed -n "s|^$product/\(..*[^/]\)\$|\1|p"; echo uninstall.exe) | sort)"
present="$(cd "$folder" && find . -type f -printf '%P\n' | sort)"
[ "$present" = "$expected" ] || fail "the installed files differ from the zip's:$(diff <(echo "$expected") <(echo "$present"))"
window=no
grep -qx dazizud.exe <<<"$present" && window=yes
start_menu="$(winepath -u 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')/$product.lnk"
if [ "$window" = yes ]; then
  [ -f "$start_menu" ] || fail "no Start menu entry for the window"
fi

# The uninstall entry in the 64-bit view of HKLM, which the Apps list reads.
key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
entry="$(wine reg query "$key" /reg:64 | tr -d '\r')" || fail "no uninstall entry $key"
value() { sed -n "s/^    $1    REG_[A-Z_]*    //p" <<<"$entry"; }
icon=dazizud-send.exe
[ "$window" = no ] || icon=dazizud.exe
while IFS='|' read -r name wanted; do
  [ "$(value "$name")" = "$wanted" ] || fail "uninstall entry: $name is \"$(value "$name")\", not \"$wanted\""
done <<EOT
DisplayName|$product
DisplayVersion|$version
Publisher|$publisher
InstallLocation|$target
DisplayIcon|$target\\$icon,0
UninstallString|"$target\\uninstall.exe"
QuietUninstallString|"$target\\uninstall.exe" /S
NoModify|0x1
NoRepair|0x1
EOT
size_kib=$(( $(value EstimatedSize) ))
installed_kib=$(( $(du -sk "$folder" | cut -f1) ))
[ "$size_kib" -gt 0 ] && [ "$size_kib" -le "$installed_kib" ] ||
  fail "uninstall entry: EstimatedSize $size_kib KiB, the folder holds $installed_kib KiB"

# The installed console program runs.
help="$(wine "$folder/dazizud-send.exe" --help)" || fail "the installed dazizud-send.exe --help exits with $?"
[[ "$help" == "Usage: dazizud-send"* ]] || fail "the installed dazizud-send.exe --help says: $help"

# An update over the installation keeps the technician's deployment file.
printf 'WorkingFolder=D:\\Kasa\\DAzizud\r\n' >>"$folder/dazizud.ini"
run_raw "$(winepath -w "$installer") /S /D=$target" || fail "installing again failed ($?)"
tail -n 1 "$folder/dazizud.ini" | grep -q '^WorkingFolder=D:' || fail "installing again replaced the edited dazizud.ini"

# The silent uninstall. The uninstaller copies itself out of the folder and returns at once;
# the copy runs the real work with _?=<folder>. Doing that step here, from a copy of our own,
# lets the test see its end.
copy="$(mktemp -d)"
cp "$folder/uninstall.exe" "$copy/uninstall.exe"
run_raw "$(winepath -w "$copy/uninstall.exe") /S _?=$target" || fail "the silent uninstall failed ($?)"
rm -rf "$copy"
[ ! -e "$folder" ] || fail "the uninstall left $(cd "$folder" && find . -printf '%P ')in $target"
[ ! -e "$start_menu" ] || fail "the uninstall left the Start menu entry"
! wine reg query "$key" /reg:64 >/dev/null 2>&1 || fail "the uninstall left the entry $key"

echo "windows-installer-test.sh: $(basename "$installer") installs, runs, updates and uninstalls" \
     "silently (window: $window) in $(( ($(date +%s%N) - started) / 1000000 )) ms"
