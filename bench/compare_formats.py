#!/usr/bin/env python3
"""Compares `velmora-cli analyse` with ffprobe and mediainfo over today's formats.

Generates FLAC (native, and in Ogg as .oga), Ogg Opus (.opus, and .ogg), MP4 (AAC with the moov
atom at the end and at the front, ALAC, FLAC, Opus, AC-3, E-AC-3, MP3), WavPack (PCM, DSD from
DSF files, streams written to a pipe), Musepack SV8, WAV (RF64, LIST INFO) and Ogg files whose
Theora video stream comes first, at several rates, channel counts, sample widths and lengths,
tagged with Cyrillic and Greek texts; adds the fixtures of tests/data/formats; analyses each with
the three programs and prints every field that differs, grouped by kind, then a summary.
Durations must agree within a second, rates and channels exactly; the bit rate the catalogue
estimates from size and duration is compared with ffprobe's within 15 % for files of 5 s or
more (shorter ones are off by the rounding to whole seconds and KiB). mediainfo names the input
rate of an Opus stream, not its 48 kHz, and no channel count for Musepack: those are not
compared. Differences whose cause is known are listed apart, each with its reason (KNOWN).

    bench/compare_formats.py build/src/velmora-cli [SCRATCH_FOLDER]
"""
import collections
import glob
import os
import random
import subprocess

import compare_analyse as base

random.seed(16)
WORK = base.WORK
TITLE = "Песня Τραγούδι %d"
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "formats")
AUDIO = (".flac", ".oga", ".ogg", ".ogv", ".opus", ".m4a", ".mp4", ".wv", ".mpc", ".wav", ".ape")

# Differences with a known cause: (kind of difference, what the file name contains, why).
KNOWN = [
    ("sample rate", "dsd", "DSD is given at its 1-bit rate; ffprobe and mediainfo give the PCM rate "
                           "of their decoder, an eighth of it"),
    ("duration", "unknown_length", "no length in the header: counted from the last block; ffprobe gives none"),
    ("duration", "pipe", "no length in the header: counted from the last block; ffprobe gives none"),
    ("channel code", "heaac_mono", "ffmpeg decodes mono HE-AAC to two channels (parametric stereo may "
                                   "follow); the AudioSpecificConfig and mediainfo say one"),
    ("duration (s): velmora vs mediainfo", "wavpack", "mediainfo misreads the length of these WavPack files; "
                                                      "ffprobe agrees with velmora"),
    ("duration (s): velmora vs ffprobe", "mpc", "ffprobe gives no duration for these short SV8 streams; mediainfo "
                                               "agrees with velmora"),
    ("sample rate / 10 vs mediainfo", "wavpack", "mediainfo names no rate for these WavPack files; ffprobe agrees"),
]


def known_reason(kind, name):
    return next((why for k, part, why in KNOWN if kind.startswith(k) and part in name), None)


def generate():
    files = []
    sources = {}

    def source(rate, channels, seconds, bits=16):
        key = (rate, channels, seconds, bits)
        if key not in sources:
            path = os.path.join(WORK, "src-%d-%d-%s-%d.wav" % key)
            base.run("sox", "-n", "-r", str(rate), "-c", str(channels), "-b", str(bits), path, "synth", str(seconds),
                     "sine", "440", "vol", "0.5")
            sources[key] = path
        return sources[key]

    def out(name):
        path = os.path.join(WORK, name)
        files.append(path)
        return path

    n = 0
    for rate in (8000, 11025, 22050, 44100, 48000, 96000):
        for channels in (1, 2, 6):
            for bits in (16, 24):
                n += 1
                src = source(rate, channels, random.choice([1, 2.5, 7, 19]), bits)
                title = TITLE % n
                base.run("flac", "--silent", "-T", "TITLE=" + title, "-T", "ARTIST=Группа", "-T", "TRACKNUMBER=%d" % n,
                         "-o", out("flac-%d-%d-%d.flac" % (rate, channels, bits)), src)
                if channels <= 2:
                    base.run("flac", "--silent", "--ogg", "-T", "TITLE=" + title, "-o",
                             out("oggflac-%d-%d-%d.oga" % (rate, channels, bits)), src)
                base.run("wavpack", "-q", "-w", "Title=" + title, "-w", "Artist=Группа", "-w", "Track=%d" % n, src,
                         "-o", out("wavpack-%d-%d-%d.wv" % (rate, channels, bits)))
                if rate <= 48000:
                    codec = ["-c:a", "alac"] if bits == 24 or channels == 6 else ["-c:a", "aac", "-b:a", "%dk" % (16 * channels)]
                    flags = ["-movflags", "+faststart"] if n % 2 else []
                    base.run("ffmpeg", "-loglevel", "error", "-y", "-i", src, *codec, *flags, "-metadata", "title=" + title,
                             "-metadata", "artist=Группа", "-metadata", "track=%d" % n,
                             out("mp4-%d-%d-%d-%s.m4a" % (rate, channels, bits, codec[1])))
                if bits == 16:
                    kbps = random.choice([12, 24, 48, 96])
                    name = "opus-%d-%d.%s" % (rate, channels, "ogg" if n % 3 == 0 else "opus")
                    base.run("opusenc", "--quiet", "--bitrate", str(kbps), "--title", title, "--artist", "Группа",
                             "--comment", "TRACKNUMBER=%d" % n, src, out(name))
                if rate in (44100, 48000) and channels <= 2 and bits == 16:
                    base.run("mpcenc", "--silent", "--overwrite", random.choice(["--radio", "--standard", "--insane"]),
                             "--tag", "Title=" + title, "--tag", "Track=%d" % n, src, out("mpc-%d-%d.mpc" % (rate, channels)))
    # WavPack at a rate outside its table (from the block's metadata), and 32-bit float.
    src = os.path.join(WORK, "src-7000.wav")
    base.run("sox", "-n", "-r", "7000", "-c", "1", "-b", "16", src, "synth", "3", "sine", "440")
    base.run("wavpack", "-q", src, "-o", out("wavpack-7000-1-16.wv"))
    src = os.path.join(WORK, "src-float.wav")
    base.run("sox", "-n", "-r", "44100", "-c", "2", "-e", "floating-point", "-b", "32", src, "synth", "2", "sine", "440")
    base.run("wavpack", "-q", src, "-o", out("wavpack-44100-2-32f.wv"))
    # WavPack DSD from DSF files, and PCM streams written to a pipe (no length in the header).
    for seconds in (3, 10):
        dsf = os.path.join(WORK, "dsd-%d.dsf" % seconds)
        base.run("python3", os.path.join(FIXTURES, "write_dsf.py"), dsf, str(seconds))
        base.run("wavpack", "-q", dsf, "-o", out("wavpack-dsd64-%d.wv" % seconds))
    for rate, channels in ((8000, 1), (44100, 2), (96000, 2)):
        raw = subprocess.run(["sox", source(rate, channels, 7), "-t", "raw", "-"], capture_output=True, check=True).stdout
        with open(out("wavpack-pipe-%d-%d.wv" % (rate, channels)), "wb") as wv:
            subprocess.run(["wavpack", "-q", "-y", "--raw-pcm=%d,16,%d" % (rate, channels), "-", "-o", "-"], input=raw,
                           stdout=wv, stderr=subprocess.DEVNULL, check=True)
    # MP4 with other codecs, RF64 and INFO in WAV, and Ogg with Theora first.
    for rate in (32000, 44100, 48000):
        for channels in (1, 2, 6):
            src = source(rate, channels, random.choice([2.5, 7, 19]))
            meta = ["-metadata", "title=" + TITLE % rate, "-metadata", "artist=Группа"]
            codecs = [("flac", ["-c:a", "flac", "-strict", "experimental"]), ("ac3", ["-c:a", "ac3"]),
                      ("eac3", ["-c:a", "eac3"])]
            if rate == 48000:
                codecs.append(("opus", ["-c:a", "libopus", "-strict", "experimental"]))
            if channels <= 2:
                codecs.append(("mp3", ["-c:a", "libmp3lame"]))
            for codec, args in codecs:
                base.run("ffmpeg", "-loglevel", "error", "-y", "-i", src, *args, *meta, "-f", "mp4",
                         out("mp4%s-%d-%d.m4a" % (codec, rate, channels)))
            if channels <= 2:
                base.run("ffmpeg", "-loglevel", "error", "-y", "-i", src, "-rf64", "always", *meta,
                         out("rf64-%d-%d.wav" % (rate, channels)))
                base.run("ffmpeg", "-loglevel", "error", "-y", "-i", src, *meta, "-metadata", "track=%d" % (rate // 1000),
                         out("info-%d-%d.wav" % (rate, channels)))
                base.run("ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=s=32x32:r=5:d=3", "-i", src,
                         "-shortest", "-c:v", "libtheora", "-c:a", "libvorbis", *meta,
                         out("theora-%d-%d.ogv" % (rate, channels)))
    files += sorted(f for f in glob.glob(os.path.join(FIXTURES, "*")) if f.endswith(AUDIO))
    return files


def ffprobe_bit_rate(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=bit_rate", "-of", "csv=p=0", path],
                         capture_output=True, text=True).stdout.strip()
    return int(out) / 1000 if out.isdigit() else 0


# The channel codes of one, two and more channels (two: stereo, joint or mid/side, dual).
def channel_codes(channels):
    return {4} if channels == 1 else {1, 2, 3} if channels == 2 else {0}


class Differences(collections.defaultdict):
    """Differences by kind; those with a known cause go under that cause instead."""

    def __init__(self):
        super().__init__(list)

    def add(self, kind, name, text):
        why = known_reason(kind, name)
        self["KNOWN %s: %s" % (kind, why) if why else kind].append(text)


def compare(files):
    differences = Differences()
    records = base.velmora(files)
    for path in files:
        name = os.path.basename(path)
        record = records[path]
        if record == ["skipped"] or int(record[4]) == 0:
            differences.add("not accepted", name, name)
            continue
        n = [int(x) for x in record[:6]]
        t = record[6:]
        probe = base.ffprobe(path)
        general, audio = base.mediainfo(path)
        seconds = abs(n[1])
        if abs(seconds - probe["duration"]) >= 1:
            differences.add("duration (s): velmora vs ffprobe", name, "%s: %d vs %.3f" % (name, seconds, probe["duration"]))
        media_seconds = float(general.get("Duration", 0))
        if abs(seconds - media_seconds) >= 1:
            differences.add("duration (s): velmora vs mediainfo", name, "%s: %d vs %.3f" % (name, seconds, media_seconds))
        if n[2] != probe["rate"] // 10:
            differences.add("sample rate / 10 vs ffprobe", name, "%s: %d vs %d" % (name, n[2], probe["rate"] // 10))
        if n[4] != 21 and n[2] != int(float(audio.get("SamplingRate", 0))) // 10:
            differences.add("sample rate / 10 vs mediainfo", name, "%s: %d vs %s" % (name, n[2], audio.get("SamplingRate")))
        if n[3] not in channel_codes(probe["channels"]):
            differences.add("channel code", name, "%s: %d vs %d channels" % (name, n[3], probe["channels"]))
        if "Channels" in audio and n[3] not in channel_codes(int(audio["Channels"])):
            differences.add("channel code vs mediainfo", name, "%s: %d vs %s" % (name, n[3], audio.get("Channels")))
        theirs = ffprobe_bit_rate(path)
        ours = int(n[0] * 8 * 1.024 / seconds) if seconds else 0
        if theirs and probe["duration"] >= 5 and abs(ours - theirs) > 0.15 * theirs:
            differences.add("estimated bit rate (kbit/s) off by more than 15 %", name, "%s: %d vs %.1f" % (name, ours, theirs))
        tags = probe["tags"]
        track = tags.get("track", tags.get("tracknumber", "")).split("/")[0]
        for label, ours_text, their_text in (("title", t[0], tags.get("title", "")), ("track", t[3], track)):
            if ours_text != their_text.strip():
                differences.add("tag " + label, name, "%s: %r vs %r" % (name, ours_text, their_text))
    return differences


def main():
    files = generate()
    differences = compare(files)
    kinds = collections.Counter(os.path.basename(f).split("-")[0] for f in files)
    print("%d files in %s: %s" % (len(files), WORK, ", ".join("%d %s" % (k, n) for n, k in sorted(kinds.items()))))
    for kind, items in sorted(differences.items()):
        print("\n== %s: %d" % (kind, len(items)))
        for item in items[:12]:
            print("  " + item)
        if len(items) > 12:
            print("  ...")
    if not differences:
        print("no differences")


if __name__ == "__main__":
    main()
