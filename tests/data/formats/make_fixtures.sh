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

# Today's formats (flac 1.4.2, opus-tools 0.2, ffmpeg 5.1, wavpack 5.6, musepack-tools r495),
# tagged with Cyrillic and Greek texts.
sox -n -r 8000 -c 1 -b 16 "$work/mono8k.wav" synth 1.5 sine 440 vol 0.5
sox -n -r 48000 -c 2 -b 24 "$work/stereo48k24.wav" synth 0.1 sine 440 sine 660 vol 0.5
sox -n -r 44100 -c 2 -b 16 "$work/stereo44k.wav" synth 1 sine 440 sine 660 vol 0.5
sox -n -r 22050 -c 1 -b 16 "$work/mono22k.wav" synth 2 sine 440 vol 0.5

# FLAC with Vorbis comments behind an ID3v2.3 tag, and a 24-bit stereo one without tags.
flac --silent -8 -T "TITLE=Песня" -T "ARTIST=Группа" -T "ALBUM=Альбом" -T "TRACKNUMBER=4/9" \
  -T "DATE=2019" -T "COMMENT=flac comment" -o "$work/tagged.flac" "$work/mono8k.wav"
cp "$work/tagged.flac" flac_mono8k_id3v2.flac
id3v2 -2 -t "ID3 title" flac_mono8k_id3v2.flac
flac --silent -o flac_stereo24_48k.flac "$work/stereo48k24.wav"
# FLAC in Ogg, named .oga.
flac --silent --ogg -T "TITLE=Ogg FLAC" -o oggflac_mono8k.oga "$work/mono8k.wav"

# Opus: 48 kHz output whatever the input rate; the pre-skip is taken off the last granule.
opusenc --quiet --bitrate 12 --title "Τραγούδι" --artist "Opus Band" --album "Opus Album" \
  --comment "TRACKNUMBER=11" --date 2021 "$work/mono8k.wav" opus_mono8k.opus
opusenc --quiet --bitrate 16 "$work/stereo44k.wav" "$work/stereo.opus"
cp "$work/stereo.opus" opus_stereo_in_ogg.ogg

# MP4: AAC with the moov atom at the end (ffmpeg's default) and at the front, and ALAC.
ffmpeg -loglevel error -i "$work/mono22k.wav" -c:a aac -b:a 24k -metadata title="Мелодия" \
  -metadata artist="M4A Band" -metadata album="M4A Album" -metadata track=5/10 -metadata date=2020 \
  -metadata comment="aac comment" aac_mono22k_moov_end.m4a
ffmpeg -loglevel error -i "$work/stereo44k.wav" -c:a aac -b:a 32k -movflags +faststart aac_stereo44k_faststart.m4a
ffmpeg -loglevel error -i "$work/mono8k.wav" -c:a alac -metadata title="ALAC" alac_mono8k.m4a

# WavPack with an APEv2 tag.
wavpack -q -w "Title=Пісня" -w "Artist=WV Band" -w "Album=WV Album" -w "Track=2" -w "Year=2018" \
  -w "Comment=wavpack comment" "$work/mono8k.wav" -o wavpack_mono8k.wv
wavpack -q "$work/stereo48k24.wav" -o wavpack_stereo24_48k.wv

# Musepack stream version 8 with an APEv2 tag.
mpcenc --silent --overwrite --radio --tag "Title=Мюзпак" --tag "Artist=MPC Band" --tag "Track=6" --tag "Year=2017" \
  "$work/stereo44k.wav" musepack_sv8_44k.mpc

# WavPack 5: DSD64 from a DSF file (10 s of the DSD idle pattern), and a stream written to a pipe,
# whose first block says "length unknown".
python3 write_dsf.py "$work/dsd64.dsf" 10
wavpack -q -w "Title=DSD" "$work/dsd64.dsf" -o wavpack_dsd64_stereo.wv
sox -n -r 8000 -c 1 -b 16 -t raw - synth 0.5 sine 440 vol 0.5 |
  wavpack -q -y --blocksize=1500 --raw-pcm=8000,16,1 - -o - > wavpack_unknown_length.wv

# MP4 holding FLAC, Opus, MPEG-1 Layer 3, AC-3 (5.1) and E-AC-3.
sox -n -r 48000 -c 2 -b 16 "$work/stereo48k.wav" synth 0.5 sine 440 sine 660 vol 0.5
ffmpeg -loglevel error -i "$work/mono8k.wav" -c:a flac -strict experimental -metadata title="FLAC in MP4" \
  -metadata artist="MP4 Band" mp4_flac_mono8k.mp4
ffmpeg -loglevel error -i "$work/mono8k.wav" -c:a libopus -b:a 12k -strict experimental -metadata title="Opus in MP4" \
  mp4_opus_mono8k.mp4
ffmpeg -loglevel error -i "$work/stereo44k.wav" -c:a libmp3lame -b:a 32k -metadata title="MP3 in MP4" \
  -metadata artist="MP4 Band" -f mp4 mp4_mp3_stereo44k.m4a
ffmpeg -loglevel error -i "$work/stereo48k.wav" -af "pan=5.1|FL=c0|FR=c1|FC=c0|LFE=c1|BL=c0|BR=c1" -c:a ac3 -b:a 96k \
  -metadata title="AC-3" -f mp4 mp4_ac3_51_48k.m4a
ffmpeg -loglevel error -i "$work/stereo48k.wav" -c:a eac3 -b:a 64k -metadata title="E-AC-3" -f mp4 mp4_eac3_stereo48k.m4a
# HE-AAC: Debian's ffmpeg has no HE-AAC encoder, so the AudioSpecificConfig of the AAC-LC file
# above becomes object type 5 (SBR) with a 22050 Hz core, one channel, a 44100 Hz output, then
# AAC-LC; the sample entry keeps the core rate.
python3 rewrite_audio_config.py aac_mono22k_moov_end.m4a mp4_heaac_mono44k.m4a 2b8a0800

# WAV: RF64 (sizes in ds64), a LIST INFO chunk, and an "id3 " chunk behind the audio as rippers
# write it (ffmpeg writes none: the tag is id3v2's, put in the chunk by hand).
sox -n -r 8000 -c 1 -b 16 "$work/mono8k_q.wav" synth 0.25 sine 440 vol 0.5
ffmpeg -loglevel error -i "$work/mono8k_q.wav" -rf64 always -metadata title="RF64 title" wav_rf64_mono8k.wav
ffmpeg -loglevel error -i "$work/mono8k_q.wav" -metadata title="INFO title" -metadata artist="INFO Artist" \
  -metadata album="INFO Album" -metadata track=4 -metadata date=1998 -metadata comment="INFO comment" wav_info_mono8k.wav
: > "$work/tag.id3"
id3v2 -2 -t "ID3 chunk title" -a "ID3 Artist" -T 9/12 -y 2011 "$work/tag.id3"
python3 - "$work/mono8k_q.wav" "$work/tag.id3" wav_id3chunk_mono8k.wav <<'PY'
import struct, sys
wav, tag = bytearray(open(sys.argv[1], "rb").read()), open(sys.argv[2], "rb").read()
wav += b"id3 " + struct.pack("<I", len(tag)) + tag + b"\0" * (len(tag) % 2)
wav[4:8] = struct.pack("<I", len(wav) - 8)
open(sys.argv[3], "wb").write(wav)
PY

# Ogg with a Theora stream first, the Vorbis stream second.
ffmpeg -loglevel error -f lavfi -i "color=c=blue:s=32x32:r=5:d=1.5" -f lavfi -i "sine=f=440:r=22050:d=1.5" \
  -c:v libtheora -q:v 1 -c:a libvorbis -q:a 0 -ac 1 -metadata title="Theora first" -metadata artist="Video Band" \
  theora_vorbis_mono22k.ogv
