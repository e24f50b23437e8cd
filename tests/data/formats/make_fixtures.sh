#!/usr/bin/env bash
# Regenerates the real fixtures of this folder with Debian 12's encoders and tag tools (sox 14.4,
# lame 3.100, vorbis-tools 1.4.2, id3v2 0.1.12, eyeD3 0.9.7). The committed files are the
# reference; the tests do not run this script. Crafted headers (MPEGplus, Monkey's Audio,
# TwinVQ, unusual ID3v2 tags) are built by the tests themselves.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# WAV: canonical 44-byte headers as sox writes them.
sox -n -r 8000 -c 1 -b 8 wav_mono8_8k.wav synth 0.75 sine 440 vol 0.5
sox -n -r 11025 -c 2 -b 16 wav_stereo16_11k.wav synth 0.25 sine 440 sine 660 vol 0.5
sox -n -r 96000 -c 1 -b 16 wav_mono16_96k.wav synth 0.03 sine 440 vol 0.5

# Ogg Vorbis with comments: a UTF-8 title, a lower-case "tracknumber" of the form 3/12.
sox -n -r 22050 -c 1 -b 16 "$work/mono22.wav" synth 3 sine 440 vol 0.5
oggenc --quiet -q 0 -t "Café ✓" -a "Ogg Band" -l "Ogg Album" -d 2001 \
  -c "tracknumber=3/12" -c "COMMENT=made by oggenc" -o ogg_comments_mono22k.ogg "$work/mono22.wav"
# Ogg Vorbis at 96000 Hz.
sox -n -r 96000 -c 1 -b 16 "$work/mono96.wav" synth 1 sine 440 vol 0.5
oggenc --quiet -q -1 -o ogg_mono_96k.ogg "$work/mono96.wav"

# MP3 behind ID3v2 tags: 1 s of MPEG-2.5 Layer 3 at 8 kbit/s as the audio.
sox -n -r 8000 -c 1 -b 16 "$work/mono8.wav" synth 1 sine 440 vol 0.5
lame --quiet --noreplaygain -b 8 "$work/mono8.wav" "$work/audio.mp3"
latin1() { printf '%b' "$1"; }  # id3v2 stores the argument bytes as ISO-8859-1

# Version 2.3, ISO-8859-1 texts, written by id3v2.
cp "$work/audio.mp3" id3v23_latin1.mp3
id3v2 -2 -t "$(latin1 'T\xeftle')" -a "Artist" -A "Album" -T "7/12" -y 1999 -c "$(latin1 'Comment \xe0 la ligne')" id3v23_latin1.mp3

# Version 2.3, UTF-16 with byte-order mark, written by eyeD3.
cp "$work/audio.mp3" id3v23_utf16.mp3
eyeD3 --quiet --to-v2.3 --encoding utf16 -t "Ελληνικά" -a "Ärtist" -A "Album 16" -n 12 -N 15 \
  --recording-date 1987 -c "UTF-16 comment" id3v23_utf16.mp3 >/dev/null

# Version 2.4, UTF-8 texts, the recording date in TDRC (2.4 has no TYER), a small front cover.
cp "$work/audio.mp3" id3v24_utf8.mp3
{ printf '\xff\xd8\xff\xe0\x00\x10JFIF\x00'; head -c 3000 /dev/urandom; } > "$work/cover.jpg"
eyeD3 --quiet --to-v2.4 --encoding utf8 -t "日本語 ✓" -a "Ünïcode" -A "Album 8" -n 3 --recording-date 2004-05-06 \
  -c "UTF-8 comment ✓" --add-image "$work/cover.jpg:FRONT_COVER" id3v24_utf8.mp3 >/dev/null

# Version 2.4, UTF-16 big-endian texts (encoding 2).
cp "$work/audio.mp3" id3v24_utf16be.mp3
eyeD3 --quiet --to-v2.4 --encoding utf16-be -t "Big End" -a "BE Artist" id3v24_utf16be.mp3 >/dev/null
