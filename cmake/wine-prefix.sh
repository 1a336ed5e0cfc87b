#!/bin/bash
# Manages the Wine prefix of one build tree for a test run.
#   wine-prefix.sh up PREFIX    create the prefix once (headless), start a persistent wineserver
#   wine-prefix.sh down PREFIX  stop that wineserver
# Wine's helper processes must not inherit the caller's output pipe (ctest would wait on it
# forever), so every wine start here has its standard streams detached.
set -eu
cmd=$1
export WINEPREFIX=$(realpath -m "$2")
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

case "$cmd" in
up)
  if [ ! -f "$WINEPREFIX/.tovex-ready" ]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1
    # Without an X display CreateWindow fails silently; the null driver makes GUI code headless.
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.tovex-ready"
  fi
  wineserver -p </dev/null >/dev/null 2>&1 &
  wine wineboot </dev/null >/dev/null 2>&1
  ;;
down)
  wineserver -k </dev/null >/dev/null 2>&1 || true
  ;;
*)
  echo "usage: $0 up|down PREFIX" >&2
  exit 2
  ;;
esac
