#!/bin/bash
# Starts a Windows program of the 64-bit build under Wine, in a prefix with the X11 driver.
#   run-windows-app.sh PROGRAM [SCREENSHOT.png] [SECONDS]
# On a display the program runs until it is closed. With no display (or when a screenshot is asked
# for) it runs under Xvfb in a Wine virtual desktop (which draws the window frames that a missing
# window manager would): once the program's main window is shown, the screen is saved as PNG
# SECONDS later (default 2, time to paint), and the program ends. A window that does not show
# within two minutes (a loaded machine, a fresh prefix) is reported and the screen saved anyway.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "$1")
shot=${2:-}
wait_s=${3:-2}
export WINEPREFIX="$root/build/win64/wineprefix-gui"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -d "$WINEPREFIX" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
fi
# Wine's own fonts (Marlett draws the title bar's buttons, Tahoma is the forms' font) come from
# fonts-wine; this Wine does not find them in its data folder, so they go into the prefix.
fonts=$WINEPREFIX/drive_c/windows/Fonts
if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/marlett.ttf" ]; then
  mkdir -p "$fonts"
  cp -n /usr/share/wine/fonts/*.ttf "$fonts/"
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
for _ in $(seq 50); do
  DISPLAY=$display xwininfo -root >/dev/null 2>&1 && break
  sleep 0.1
done
(cd "$(dirname "$program")" && DISPLAY=$display wine explorer /desktop=shot,1024x768 "$program" </dev/null >/dev/null 2>&1 &)

# Wine gives every top-level window an X window of its own inside the desktop, with the program's
# file name as its class: the main window is the first viewable one of the program larger than a
# placeholder.
class=$(basename "$program" | tr '[:upper:]' '[:lower:]')
main_window_shown() {
  local id
  for id in $(DISPLAY=$display xwininfo -root -tree 2>/dev/null |
              awk -v class="(\"$class\"" 'index($0, class) && $0 !~ / 1x1\+/ { print $1 }'); do
    DISPLAY=$display xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}
deadline=$((SECONDS + 120))
until main_window_shown; do
  if [ $SECONDS -ge $deadline ]; then
    echo "The window of $(basename "$program") did not show within two minutes." >&2
    break
  fi
  sleep 0.5
done
sleep "$wait_s"
DISPLAY=$display import -window root "$shot"
echo "Screenshot: $shot"
