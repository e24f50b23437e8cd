#!/usr/bin/env bash
# Regenerates the real MPEG audio fixtures of this folder with Debian 12's encoders and tag
# tools (sox 14.4, lame 3.100, twolame 0.4.0, id3v2 0.1.12, eyeD3 0.9.7). The committed files are
# the reference; the tests do not run this script.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sox -n -r 44100 -c 2 -b 16 "$work/stereo44.wav" synth 3 sine 440 sine 660 vol 0.5
sox -n -r 44100 -c 1 -b 16 "$work/mono44.wav" synth 2.5 sine 440 vol 0.5
sox -n -r 48000 -c 2 -b 16 "$work/stereo48.wav" synth 2 sine 440 sine 550 vol 0.5

# MPEG-1 Layer 3, 64 kbit/s joint stereo, 44100 Hz, with an ID3v1.1 tag.
lame --quiet --noreplaygain -b 64 --resample 44.1 -m j "$work/stereo44.wav" cbr64_joint_id3v1.mp3
id3v2 -1 -t "Sine Song" -a "Test Band" -A "Fixtures" -y 1999 -c "made by lame" -T 7 -g 17 cbr64_joint_id3v1.mp3

# MPEG-1 Layer 3, 40 kbit/s plain stereo, 32000 Hz, no tag.
lame --quiet --noreplaygain -b 40 --resample 32 -m s "$work/stereo44.wav" cbr40_stereo_32k.mp3

# MPEG-2 Layer 3, 32 kbit/s mono, 22050 Hz.
lame --quiet --noreplaygain -b 32 -m m "$work/mono44.wav" cbr32_mono_mpeg2.mp3

# MPEG-2.5 Layer 3, 16 kbit/s stereo, 11025 Hz.
lame --quiet --noreplaygain -b 16 --resample 11.025 "$work/stereo44.wav" cbr16_mpeg25_11k.mp3

# Variable bit rate with a Xing/LAME header: MPEG-1 joint stereo 32000 Hz, MPEG-1 mono 48000 Hz
# (Xing header 21 bytes behind the frame header), MPEG-2 22050 Hz (576 samples per frame).
lame --quiet --noreplaygain -V 8 --resample 32 "$work/stereo44.wav" vbr_mpeg1_joint.mp3
lame --quiet --noreplaygain -V 9 -m m --resample 48 "$work/mono44.wav" vbr_mpeg1_mono.mp3
lame --quiet --noreplaygain -V 9 --resample 22.05 "$work/stereo44.wav" vbr_mpeg2.mp3

# Average bit rate (a Xing header too), with an ID3v1.0 tag whose comment fills 30 characters.
lame --quiet --noreplaygain --abr 48 --resample 22.05 "$work/stereo44.wav" abr48_id3v1.mp3
id3v2 -1 -t "ABR" -c "a comment of thirty characters" abr48_id3v1.mp3

# MPEG-1 Layer 2, 64 kbit/s dual channel, 48000 Hz.
twolame --quiet -b 64 -m d "$work/stereo48.wav" layer2_dual_48k.mp2

# MPEG-1 Layer 3, 64 kbit/s, behind an ID3v2.3 tag with an 8 KB front cover (incompressible noise),
# and an ID3v1 tag at the end.
lame --quiet --noreplaygain -b 64 --resample 44.1 "$work/stereo44.wav" id3v2_picture.mp3
head -c 8192 /dev/urandom > "$work/cover.jpg"
eyeD3 --quiet --to-v2.3 -t "Pictured" -a "Cover Band" --add-image "$work/cover.jpg:FRONT_COVER" id3v2_picture.mp3 >/dev/null
id3v2 -1 -t "Pictured v1" id3v2_picture.mp3
