#!/bin/bash
# Makes the small files that the preview player's tests play, into the folder $1.
set -eu
out=$1
mkdir -p "$out"
cd "$out"
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
video=(-f lavfi -i testsrc=size=176x144:rate=25:duration=4)
# H.264 video alone (176x144, a picture wider than 4:3), and with AAC sound.
ff "${video[@]}" -c:v libx264 -pix_fmt yuv420p -movflags +faststart clip.mp4
ff "${video[@]}" -f lavfi -i sine=frequency=440:duration=4 -c:v libx264 -pix_fmt yuv420p -c:a aac \
   -movflags +faststart sound.mp4
# Not media at all, under a media extension.
printf 'not a media file\n' > damaged.mp4
touch made
