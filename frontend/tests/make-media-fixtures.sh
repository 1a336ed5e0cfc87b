#!/bin/bash
# Makes the small media files that the analysis tests give to MediaInfo, into the folder $1.
set -eu
out=$1
mkdir -p "$out"
cd "$out"
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
video=(-f lavfi -i testsrc=size=176x144:rate=25:duration=2)
tone=(-f lavfi -i sine=frequency=440:duration=2)

printf '1\n00:00:00,000 --> 00:00:01,000\nHello\n\n2\n00:00:01,000 --> 00:00:02,000\nWorld\n' > cues.srt
printf ';FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=Intro\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Finale\n' > chapters.meta

# MP4: H.264 with a title, AAC in French, AC3, DTS, a timed-text subtitle in English, chapters.
ff "${video[@]}" "${tone[@]}" "${tone[@]}" "${tone[@]}" -i cues.srt -i chapters.meta \
   -map 0:v -map 1:a -map 2:a -map 3:a -map 4 -map_chapters 5 \
   -c:v libx264 -pix_fmt yuv420p -c:a:0 aac -c:a:1 ac3 -c:a:2 dca -strict -2 -c:s mov_text \
   -metadata:s:v:0 title="Main video" -metadata:s:a:0 language=fra -metadata:s:s:0 language=eng clip.mp4
# AVI: MPEG-4 Visual and AC3.
ff "${video[@]}" "${tone[@]}" -c:v mpeg4 -c:a ac3 clip.avi
# AVI with the H.264 fourcc that video-for-Windows H.264 encoders write.
ff "${video[@]}" -c:v libx264 -pix_fmt yuv420p -vtag H264 h264.avi
# MPEG-TS: two programs, each with MPEG-2 video and MPEG audio; PIDs 0x100 to 0x103.
ff "${video[@]}" "${tone[@]}" "${video[@]}" "${tone[@]}" -map 0:v -map 1:a -map 2:v -map 3:a \
   -c:v mpeg2video -c:a mp2 -program title=One:st=0:st=1 -program title=Two:st=2:st=3 multi.ts
# Raw formats.
ff "${tone[@]}" -c:a libmp3lame tone.mp3
ff "${tone[@]}" -c:a ac3 tone.ac3
ff "${tone[@]}" -c:a aac -f adts tone.aac
ff "${video[@]}" -c:v libx264 -pix_fmt yuv420p -f h264 clip.264
# Matroska, with chapters: no rule names its extension.
ff "${video[@]}" "${tone[@]}" -i chapters.meta -map 0:v -map 1:a -map_chapters 2 \
   -c:v libx264 -pix_fmt yuv420p -c:a aac clip.mkv
# Not media at all, under a media extension.
printf 'not a media file\n' > damaged.mp4
rm -f cues.srt chapters.meta
touch made
# Split, extraction and conversion tasks: an .m4a file with chapters and no video, and an AVI
# file that MediaInfo cannot read.
printf ';FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=Intro\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Finale\n' > task-chapters.meta
ff "${tone[@]}" -i task-chapters.meta -map 0:a -map_chapters 1 -c:a aac chapters.m4a
printf 'not a media file\n' > damaged.avi
rm -f task-chapters.meta
