#!/usr/bin/env bash
# The demo of the Windows program: installs what is missing, builds the Linux stand-in and
# dazizud.exe, starts the stand-in on loopback with a throw-away certificate authority,
# prepares a demo working folder with a sample invoice, runs the status window under wine on a
# virtual display, saves a screenshot, clicks the green bar and shows where the PDF landed.
set -euo pipefail
cd "$(dirname "$0")/.."

say() { printf '\n== %s\n' "$*"; }
source scripts/demo-common.sh

say "Installing what is missing"
bash scripts/install-deps.sh

say "Building the stand-in (Linux) and dazizud.exe (Windows)"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)" --target dazizud-standin >/dev/null
bash scripts/windows-build.sh --target dazizud >/dev/null
echo "build-win/app_win32/dazizud.exe"

demo="$(mktemp -d /tmp/dazizud-demo-windows-XXXXXX)"
standin_pid=""
xvfb_pid=""
app_pid=""
export WINEPREFIX="$demo/prefix"
export WINEDEBUG=-all
# No .NET or Gecko installer prompts in a new prefix, no menu entries or file types on the host.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=tr_TR.UTF-8  # a Turkish Windows: code page 1254
export TZ=Europe/Istanbul
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -d "$WINEPREFIX" ] && { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }
  [ -n "$standin_pid" ] && kill -TERM "$standin_pid" 2>/dev/null && wait "$standin_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$WINEPREFIX"  # large, and of no use after the demo
}
trap cleanup EXIT

demo_make_ca

demo_start_standin

# wine shows the Linux root as drive Z:, so the program reaches the demo's files there.
windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }

demo_prepare_working_folder
mkdir -p "$demo/bin"
cp build-win/app_win32/dazizud.exe "$demo/bin/dazizud.exe"
printf '%s\r\n' "WorkingFolder=$(windows_path "$work")" "ServiceEndpoint=$endpoint" \
  "TrustedCertificates=$(windows_path "$demo/ca/ca.pem")" "ConnectTimeout=5" "StallTimeout=20" > "$demo/bin/dazizud.ini"

# wine hands the PDF it is asked to open to the host's xdg-open: the demo only notes it.
mkdir -p "$demo/hostbin"
printf '#!/bin/sh\necho "$*" >> "%s/opened.txt"\n' "$demo" > "$demo/hostbin/xdg-open"
chmod +x "$demo/hostbin/xdg-open"
export PATH="$demo/hostbin:$PATH"

say "Starting a virtual display (Xvfb)"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5> "$demo/xvfb.display" 2> "$demo/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$demo/xvfb.display" ] && break
  sleep 0.1
done
[ -s "$demo/xvfb.display" ] || { echo "Xvfb did not start; its log:"; cat "$demo/xvfb.log"; exit 1; }
export DISPLAY=":$(tr -d '\n' < "$demo/xvfb.display")"

say "Making a wine prefix on $DISPLAY (Tahoma from fonts-wine)"
# Made on the display: wine's desktop process starts with the prefix's first program.
mkdir -p "$WINEPREFIX"
wine cmd /c exit >/dev/null 2>&1
wineserver -w
cp /usr/share/wine/fonts/tahoma.ttf "$WINEPREFIX/drive_c/windows/Fonts/"

say "Running dazizud.exe under wine"
pdf="$work/Faturalar/$invoice_number.pdf"
wine "$demo/bin/dazizud.exe" &
app_pid=$!
# The run starts 3 s after the window shows; it is over when the outbox has been emptied.
for _ in $(seq 900); do
  if [ -f "$pdf" ] && [ -z "$(ls -A "$work/GonderilecekDAzizudlar")" ]; then break; fi
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done

say "Result"
if [ -f "$pdf" ] && [ -z "$(ls -A "$work/GonderilecekDAzizudlar")" ]; then
  echo "The PDF landed at:  $pdf ($(stat -c %s "$pdf") bytes)"
  echo "                    ($(windows_path "$pdf") as the program sees it)"
  echo "Also written:       $work/mukellef1.xml, $work/pdfdosyasi.txt, $work/dazizud-journal.txt"
  for _ in $(seq 50); do [ -s "$demo/opened.txt" ] && break; sleep 0.1; done
  [ -s "$demo/opened.txt" ] && echo "Opened for viewing: $(head -n 1 "$demo/opened.txt")"
else
  echo "The run did not end with a stored PDF. The working folder holds:"
  find "$work" -type f | sort
fi

# The status window: wine's X window of the program's class, 488 x 229.
wid=""
for _ in $(seq 100); do
  for candidate in $(xdotool search --classname 'dazizud.exe' 2>/dev/null || true); do
    if xdotool getwindowgeometry "$candidate" 2>/dev/null | grep -q 'Geometry: 488x229'; then wid="$candidate"; fi
  done
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "The status window was not found on $DISPLAY"; exit 1; }
sleep 1  # the window repaints once the run's last display calls are done
screenshot="$demo/window.png"
import -window root "$screenshot" && echo "Screenshot:         $screenshot"

say "Clicking the green bar"
eval "$(xdotool getwindowgeometry --shell "$wid")"
# The bar is 482 x 40 at (3, 186) in the 488 x 229 window: click its middle. A click while the
# run finishes its last step is dropped, so click again until the program ends.
status=""
for _ in $(seq 20); do
  xdotool mousemove --sync "$((X + 244))" "$((Y + 206))" click 1
  for _ in $(seq 10); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null || break
done
status=0
wait "$app_pid" || status=$?
app_pid=""
echo "dazizud.exe ended with exit status $status."

demo_stop_standin
echo "Everything of this demo is in $demo"
echo "PDF:        $pdf"
echo "Screenshot: $screenshot"
[ "$status" -eq 0 ] && [ -f "$pdf" ]
