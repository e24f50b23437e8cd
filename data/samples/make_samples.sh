#!/usr/bin/env bash
# Regenerates the sample music of this folder, which the build catalogues into the sample
# collection that `make run` opens, with Debian 12's encoders and tag tools (sox 14.4, lame 3.100,
# twolame 0.4.0, vorbis-tools 1.4.2, id3v2 0.1.12). The committed files are the reference.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "Quiet Tones" "Night Drive" "Loose Ends"
mkdir -p "Quiet Tones" "Night Drive" "Loose Ends"

sox -n -r 8000 -c 1 -b 16 "$work/a.wav" synth 2 sine 330 vol 0.4
sox -n -r 8000 -c 1 -b 16 "$work/b.wav" synth 3 sine 440 sine 550 vol 0.4
sox -n -r 16000 -c 2 -b 16 "$work/c.wav" synth 2 sine 262 sine 392 vol 0.4

# MPEG-2.5 Layer 3 at 8 kbit/s, ID3v1 and ID3v2 tags.
lame --quiet --noreplaygain -b 8 "$work/a.wav" "Quiet Tones/01 - Morning.mp3"
id3v2 -t "Morning" -a "The Sines" -A "Quiet Tones" -y 2024 -T 1/2 -g 26 "Quiet Tones/01 - Morning.mp3"
lame --quiet --noreplaygain -b 8 "$work/b.wav" "Quiet Tones/02 - Evening.mp3"
id3v2 -t "Evening" -a "The Sines" -A "Quiet Tones" -y 2024 -T 2/2 -g 26 "Quiet Tones/02 - Evening.mp3"

# Ogg Vorbis at the lowest quality, with comments.
oggenc --quiet -q -1 -t "Headlights" -a "Square Wave" -l "Night Drive" -d 2023 -N 1 \
  -o "Night Drive/01 - Headlights.ogg" "$work/c.wav"

# MPEG-1 Layer 2 and a short WAV, untagged.
sox "$work/a.wav" -r 32000 "$work/a32.wav"
twolame --quiet -b 32 -m m "$work/a32.wav" "Loose Ends/jingle.mp2"
sox -n -r 8000 -c 1 -b 8 "Loose Ends/beep.wav" synth 0.5 sine 880 vol 0.4
