#!/usr/bin/env bash
# The demo: on a fresh Debian 12 machine, installs what is missing, builds, starts the
# stand-in integrator on loopback with a throw-away certificate authority, prepares a demo
# working folder with a sample invoice, runs the real status window (on a virtual display
# when there is none), shows where the PDF landed, then clicks the green bar to end it.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"

say() { printf '\n== %s\n' "$*"; }
source scripts/demo-common.sh

say "Installing what is missing"
bash scripts/install-deps.sh demo

say "Building"
cmake --preset demo >/dev/null
cmake --build --preset demo -j"$(nproc)"

demo="$(mktemp -d /tmp/dazizud-demo-XXXXXX)"
standin_pid=""
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$standin_pid" ] && kill -TERM "$standin_pid" 2>/dev/null && wait "$standin_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

demo_make_ca

demo_start_standin

demo_prepare_working_folder
mkdir -p "$demo/bin"
cp build/app/dazizud "$demo/bin/dazizud"
cp -r build/lib "$demo/lib"  # the send engine module, found at ../lib/<arch>/dazizud/
printf '%s\n' "WorkingFolder=$work" "ServiceEndpoint=$endpoint" "TrustedCertificates=$demo/ca/ca.pem" \
  "ConnectTimeout=5" "StallTimeout=20" > "$demo/bin/dazizud.ini"

if [ -z "${DISPLAY:-}" ]; then
  say "No display: starting a virtual one (Xvfb)"
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5> "$demo/xvfb.display" 2> "$demo/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$demo/xvfb.display" ] && break
    sleep 0.1
  done
  [ -s "$demo/xvfb.display" ] || { echo "Xvfb did not start; its log:"; cat "$demo/xvfb.log"; exit 1; }
  export DISPLAY=":$(tr -d '\n' < "$demo/xvfb.display")"
  mkdir -m 700 "$demo/runtime"
  export XDG_RUNTIME_DIR="$demo/runtime"
fi

say "Running the status window on $DISPLAY"
pdf="$work/Faturalar/$invoice_number.pdf"
"$demo/bin/dazizud" &
app_pid=$!
# The run starts 3 s after the window shows; it is over when the outbox has been emptied.
for _ in $(seq 600); do
  if [ -f "$pdf" ] && [ -z "$(ls -A "$work/GonderilecekDAzizudlar")" ]; then break; fi
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done

say "Result"
if [ -f "$pdf" ] && [ -z "$(ls -A "$work/GonderilecekDAzizudlar")" ]; then
  # The window's texts cannot be read from another process; a stored PDF with an emptied
  # outbox happens only on the sent path, whose texts these are (the screenshot shows them).
  echo "The PDF landed at:  $pdf ($(stat -c %s "$pdf") bytes)"
  echo "The run ended on the sent path, so the window shows (see the screenshot below):"
  echo "  status:           Gönderim başarılı. Dosya indirildi."
  echo "  error box:        (empty)"
  echo "  bottom bar:       TAMAM"
  echo "Also written:       $work/mukellef1.xml (the receiver lookup's answer),"
  echo "                    $work/pdfdosyasi.txt (the PDF as Base64)"
  if command -v pdftotext >/dev/null; then
    echo "The PDF begins:"
    pdftotext "$pdf" - | grep -v '^$' | head -n 6 | sed 's/^/    /'
  fi
else
  echo "The run did not end with a stored PDF. The working folder holds:"
  find "$work" -type f | sort
fi

wid=""
for _ in $(seq 100); do
  wid="$(xdotool search --pid "$app_pid" 2>/dev/null | tail -n 1 || true)"
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "The status window was not found on $DISPLAY"; exit 1; }
sleep 0.5  # the window repaints once the run has returned to its event loop
screenshot="$demo/window.png"
import -window root "$screenshot" && echo "Screenshot:         $screenshot"

say "Clicking the green bar"
eval "$(xdotool getwindowgeometry --shell "$wid")"
# The bar is 482 x 40 at (3, 186) in the 488 x 229 window: click its middle.
xdotool mousemove --sync "$((X + 244))" "$((Y + 206))" click 1
status=0
wait "$app_pid" || status=$?
app_pid=""
echo "The window closed with exit status $status."

demo_stop_standin
echo "Everything of this demo is in $demo"
[ "$status" -eq 0 ]
