#!/bin/bash
# Starts a Windows program of the 64-bit build under Wine, in a prefix with the X11 driver.
#   run-windows-app.sh PROGRAM [SCREENSHOT.png] [SECONDS]
# On a display the program runs until it is closed. With no display (or when a screenshot is asked
# for) it runs under Xvfb in a Wine virtual desktop (which draws the window frames that a missing
# window manager would), the screen is saved as PNG after SECONDS (default 6), and the program ends.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "$1")
shot=${2:-}
wait_s=${3:-6}
export WINEPREFIX="$root/build/win64/wineprefix-gui"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -d "$WINEPREFIX" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
fi

if [ -n "${DISPLAY:-}" ] && [ -z "$shot" ]; then
  exec wine "$program"
fi

[ -n "$shot" ] || shot="$root/build/screenshots/$(basename "$program" .exe).png"
mkdir -p "$(dirname "$shot")"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k >/dev/null 2>&1 || true; kill $xvfb 2>/dev/null || true' EXIT
sleep 1
(cd "$(dirname "$program")" && DISPLAY=$display wine explorer /desktop=shot,1024x768 "$program" </dev/null >/dev/null 2>&1 &)
sleep "$wait_s"
DISPLAY=$display import -window root "$shot"
echo "Screenshot: $shot"
