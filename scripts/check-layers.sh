#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own. The layers, bottom to top:
#   base < text < platform < xml < files, service < run < window_model < app, app_win32;
#   run < cli
# files/ and service/ stand side by side: neither includes the other. The stand-in and the
# test support are no layer of the sender: the stand-in includes none of it, the test
# support only what its header-only fakes name. Tests beside a layer may also include
# tests/support/.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [base]="base"
  [text]="base text"
  [platform]="base text platform"
  [xml]="base text platform xml"
  [files]="base text platform xml files"
  [service]="base text platform xml service"
  [run]="base text platform xml files service run"
  [window_model]="base text platform xml files service run window_model"
  [app]="base text platform xml files service run window_model app"
  [cli]="base text platform xml files service run cli"
  [app_win32]="base text platform xml files service run window_model app_win32"
  [standin]="standin"
  [tests/support]="base files service app tests/support"
)

failures=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r file; do
    while IFS= read -r line; do
      target=${line#*\"}
      target=${target%%\"*}
      case "$target" in
        */*) ;;
        *) continue ;;  # a header beside the file
      esac
      layer=${target%%/*}
      [ "$layer" = tests ] && layer=tests/${target#tests/} && layer=${layer%/*}
      ok=0
      for permitted in ${allowed[$folder]}; do
        [ "$layer" = "$permitted" ] && ok=1
      done
      # A test may use the shared test support.
      if [ $ok = 0 ] && [ "$layer" = tests/support ]; then
        case "$file" in
          *_test.cpp | *_test_fixture.h | *test_fixture.h) ok=1 ;;
        esac
      fi
      if [ $ok = 0 ]; then
        echo "$file includes \"$target\": $layer is not below $folder" >&2
        failures=$((failures + 1))
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done < <(find "$folder" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \))
done

if [ "$failures" -gt 0 ]; then
  echo "check-layers: $failures include(s) reach above their layer" >&2
  exit 1
fi
echo "check-layers: every include stays within its layer or below"
