#!/usr/bin/env python3
"""Compares `velmora-cli analyse` with ffprobe and mediainfo over a set of generated files.

Generates MP3 (lame: CBR, VBR, ABR at MPEG-1, 2 and 2.5 rates, every channel mode, ID3v1 and
ID3v2.3/2.4 tags in each text encoding), MP2 (twolame), Ogg Vorbis (oggenc, with comments) and WAV
(sox) files into a scratch folder, analyses each with the three programs and prints every field
that differs, grouped by kind, then a summary.

    bench/compare_analyse.py build/src/velmora-cli [SCRATCH_FOLDER]
"""
import collections
import json
import os
import random
import subprocess
import sys
import tempfile

CLI = sys.argv[1]
WORK = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="velmora-compare-")
random.seed(7)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def wav(name, rate, channels, seconds, bits=16):
    path = os.path.join(WORK, name)
    tones = ["sine", "440"] if channels == 1 else ["sine", "440", "sine", "660"]
    run("sox", "-n", "-r", str(rate), "-c", str(channels), "-b", str(bits), path, "synth", str(seconds), *tones, "vol", "0.5")
    return path


def generate():
    files = []
    sources = {}

    def source(rate, channels, seconds):
        key = (rate, channels, seconds)
        if key not in sources:
            sources[key] = wav("src-%d-%d-%s.wav" % key, rate, channels, seconds)
        return sources[key]

    # MP3: version by sample rate, mode, CBR/VBR/ABR, durations 1..25 s.
    rates = [48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000]
    modes = {"s": 2, "j": 2, "m": 1, "d": 2}
    n = 0
    for rate in rates:
        for mode, channels in modes.items():
            for kind in ("cbr", "vbr", "abr"):
                seconds = random.choice([1, 2, 3.5, 7, 12, 25])
                src = source(rate, channels, seconds)
                name = "mp3-%d-%s-%s-%d.mp3" % (rate, mode, kind, n)
                path = os.path.join(WORK, name)
                rate_args = ["--resample", str(rate / 1000)]
                if kind == "cbr":
                    bitrate = random.choice([8, 16, 32, 64, 128] if rate < 32000 else [32, 64, 128, 192, 320])
                    args = ["-b", str(bitrate)]
                elif kind == "vbr":
                    args = ["-V", str(random.randint(0, 9))]
                else:
                    args = ["--abr", str(random.choice([48, 96, 128] if rate >= 32000 else [24, 32, 48]))]
                run("lame", "--quiet", "--noreplaygain", "-m", mode, *rate_args, *args, src, path)
                files.append(path)
                n += 1
    # MP2 by twolame.
    for rate in (48000, 44100, 32000, 24000, 22050, 16000):
        for mode, channels in (("s", 2), ("j", 2), ("d", 2), ("m", 1)):
            src = source(rate, channels, random.choice([1, 3, 8]))
            path = os.path.join(WORK, "mp2-%d-%s.mp2" % (rate, mode))
            bitrate = 64 if rate < 32000 else random.choice([64, 128, 192])
            run("twolame", "--quiet", "-b", str(bitrate), "-m", mode, src, path)
            files.append(path)
    # Tags: ID3v1, ID3v2.3 (id3v2), ID3v2.4 in each encoding (eyeD3), on copies of CBR and VBR files.
    tagged = [f for f in files if "mp3-44100-j" in f or "mp3-22050-s" in f]
    for i, base in enumerate(tagged):
        for variant in ("v1", "v23", "v24-latin1", "v24-utf8", "v24-utf16", "v24-utf16-be", "v23-utf16"):
            path = base.replace(".mp3", "-%s.mp3" % variant)
            with open(base, "rb") as a, open(path, "wb") as b:
                b.write(a.read())
            title, artist = "Title %d %s" % (i, variant), "Artist %d" % i
            if variant == "v1":
                run("id3v2", "-1", "-t", title, "-a", artist, "-A", "Album", "-y", "1999", "-T", str(i + 1), "-c", "v1 comment", path)
            elif variant == "v23":
                run("id3v2", "-2", "-t", title, "-a", artist, "-A", "Album", "-y", "2001", "-T", "%d/12" % (i + 1), "-c", "v23 comment", path)
            else:
                version, encoding = ("--to-v2.3", "utf16") if variant == "v23-utf16" else ("--to-v2.4", variant[4:])
                if encoding in ("utf8", "utf16", "utf16-be"):
                    title += " ✓ Ünïcode"
                run("eyeD3", "--quiet", version, "--encoding", encoding, "-t", title, "-a", artist, "-A", "Album",
                    "-n", str(i + 1), "--recording-date", "2004", "-c", "eyeD3 comment", path)
            files.append(path)
    # Ogg Vorbis with comments, 8000..192000 Hz.
    for rate in (8000, 11025, 22050, 44100, 48000, 96000, 192000):
        for channels in (1, 2):
            seconds = random.choice([1, 2.5, 6, 15])
            src = source(rate, channels, seconds)
            path = os.path.join(WORK, "ogg-%d-%d.ogg" % (rate, channels))
            run("oggenc", "--quiet", "-q", str(random.choice([-1, 0, 3, 6])), "-t", "Ogg %d" % rate, "-a", "Band",
                "-l", "Album", "-N", "%d/9" % channels, "-d", "2010", "-c", "COMMENT=ogg comment", "-o", path, src)
            files.append(path)
    # WAV by sox.
    for rate in (8000, 11025, 22050, 44100, 48000, 96000):
        for channels in (1, 2):
            for bits in (8, 16):
                files.append(wav("wav-%d-%d-%d.wav" % (rate, channels, bits), rate, channels, random.choice([0.5, 1.5, 3]), bits))
    return files


def ffprobe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-print_format", "json", "-show_format", "-show_streams", path],
                         capture_output=True, text=True).stdout
    data = json.loads(out)
    stream = next((s for s in data["streams"] if s.get("codec_type") == "audio"), {})
    tags = {k.lower(): v for k, v in data["format"].get("tags", {}).items()}
    tags.update({k.lower(): v for k, v in stream.get("tags", {}).items()})
    return {"duration": float(data["format"].get("duration", 0)), "rate": int(stream.get("sample_rate", 0)),
            "channels": int(stream.get("channels", 0)), "tags": tags}


def mediainfo(path):
    data = json.loads(subprocess.run(["mediainfo", "--Output=JSON", path], capture_output=True, text=True).stdout)
    tracks = {t["@type"]: t for t in data["media"]["track"]}
    return tracks.get("General", {}), tracks.get("Audio", {})


MODES = {"Stereo": 1, "Joint stereo": 2, "Dual mono": 3}


def velmora(paths):
    records = {}
    out = subprocess.run([CLI, "analyse", *paths], capture_output=True).stdout.decode()
    for line in out.splitlines()[1:]:  # below the caption line
        fields = line.split("\t")
        records[fields[0]] = fields[1:]
    return records


def compare(files):
    differences = collections.defaultdict(list)
    records = velmora(files)
    for path in files:
        name = os.path.basename(path)
        record = records[path]
        if record == ["skipped"]:
            differences["skipped"].append(name)
            continue
        n = [int(x) for x in record[:6]]
        t = record[6:]
        probe = ffprobe(path)
        general, audio = mediainfo(path)
        seconds = abs(n[1])
        if abs(seconds - probe["duration"]) >= 1:
            differences["duration (s): velmora vs ffprobe"].append("%s: %d vs %.3f" % (name, seconds, probe["duration"]))
        elif seconds != round(probe["duration"]):
            kind = "truncated" if seconds == int(probe["duration"]) else "other rounding"
            differences["duration within a second, " + kind].append("%s: %d vs %.3f" % (name, seconds, probe["duration"]))
        if n[2] != probe["rate"] // 10:
            differences["sample rate / 10"].append("%s: %d vs %d" % (name, n[2], probe["rate"] // 10))
        channels = 1 if n[3] == 4 else 2 if n[3] in (1, 2, 3) else 0
        if channels != probe["channels"]:
            differences["channels"].append("%s: mode %d vs %d channels" % (name, n[3], probe["channels"]))
        if n[4] in (1, 2, 3):
            version = {"1": 1, "2": 2, "2.5": 3}.get(audio.get("Format_Version"), 0)
            layer = int(audio.get("Format_Profile", "Layer 0").split()[-1])
            # mediainfo names no mode for plain stereo.
            mode = MODES.get(audio.get("Format_Settings_Mode"), 4 if audio.get("Channels") == "1" else 1)
            if (n[4], n[5]) != (version, layer):
                differences["version, layer"].append("%s: %s vs %s" % (name, (n[4], n[5]), (version, layer)))
            if n[3] != mode:
                differences["channel mode"].append("%s: %d vs %s" % (name, n[3], audio.get("Format_Settings_Mode")))
            vbr = audio.get("BitRate_Mode") == "VBR"
            if (n[1] < 0) != vbr:
                differences["variable bit rate mark"].append("%s: %d vs %s" % (name, n[1], audio.get("BitRate_Mode")))
        tags = probe["tags"]
        expected = [tags.get("title", ""), tags.get("artist", ""), tags.get("album", ""),
                    tags.get("track", tags.get("tracknumber", "")), tags.get("date", tags.get("year", "")),
                    tags.get("comment", "")]
        for label, ours, theirs in zip(("title", "artist", "album", "track", "year", "comment"), t, expected):
            if ours != theirs.strip():
                differences["tag " + label].append("%s: %r vs %r" % (name, ours, theirs))
    return differences


def main():
    files = generate()
    differences = compare(files)
    kinds = collections.Counter(os.path.basename(f).split("-")[0] for f in files)
    print("%d files in %s: %s" % (len(files), WORK, ", ".join("%d %s" % (n, k) for k, n in sorted(kinds.items()))))
    for kind, items in sorted(differences.items()):
        print("\n== %s: %d" % (kind, len(items)))
        for item in items[:12]:
            print("  " + item)
        if len(items) > 12:
            print("  ...")


if __name__ == "__main__":
    main()
