#!/bin/bash
# Installs the Debian 12 packages that the builds and tests need, only when some are missing.
# wine32 is never installed: these machines run the 64-bit build only. fonts-wine holds Wine's own
# fonts (Marlett draws the title bar's buttons); x11-utils finds a program's window under Xvfb.
# Wine's DirectShow reads and decodes media files through GStreamer: its base, good and libav
# plugins let the split preview render AVI and MP4 files. locales holds the locale sources that the
# code page tests compile (cmake/CodePageTests.cmake).
set -eu
packages=(cmake g++ make clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
          g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
          wine wine64 fonts-wine xvfb xauth x11-utils imagemagick libmediainfo-dev ffmpeg locales
          libavcodec-dev libavformat-dev libavutil-dev pkg-config
          gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=900 update -q
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
