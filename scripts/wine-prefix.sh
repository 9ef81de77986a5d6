# Sourced by scripts/windows-test.sh and bench/latency-wine.sh: the stage folder of one wine
# run, holding a private prefix (made at wine's first start, removed afterwards) and a Turkish
# locale. The Turkish locale gives the system code page 1254 (GetACP), as on a Turkish
# Windows; the zone is Istanbul's.

# wine_stage_begin TEMPLATE: makes the stage folder (mktemp -d TEMPLATE), names it in $stage
# and sets up wine's environment for it. The caller's exit trap calls wine_stage_end.
wine_stage_begin() {
  stage="$(mktemp -d "$1")"
  export WINEPREFIX="$stage/prefix"
  export WINEDEBUG=-all
  # No .NET or Gecko installer prompts in a new prefix, no menu entries or file types on the host.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export LANG=tr_TR.UTF-8
  export TZ=Europe/Istanbul
  mkdir -p "$WINEPREFIX"

  # wine takes the system code page (GetACP 1254) from LC_ALL, and the names of files from the
  # C library's locale: a Turkish UTF-8 locale compiled for this run keeps both right.
  mkdir -p "$stage/locale"
  localedef -i tr_TR -f UTF-8 "$stage/locale/tr_TR.UTF-8"
  export LOCPATH="$stage/locale"
  export LC_ALL=tr_TR.UTF-8 2>/dev/null  # bash itself cannot use the private locale: it says so
}

# wine_stage_end: stops the stage's wineserver, waits for it, and removes the stage.
wine_stage_end() {
  [ -n "${stage:-}" ] || return 0  # no stage yet: no wineserver of ours either
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$stage"
}
