#pragma once

// The trees of 20 000 small real audio files the scan benchmarks read, 20 per folder, three levels
// of folders: one of the MP3 era's formats, one of today's. Built once under /tmp (or
// $VELMORA_SCAN_BENCH_TREE) from a few files that Debian's encoders make (sox, lame, id3v2,
// oggenc; flac, opus-tools, ffmpeg, wavpack, musepack-tools), and reused by later runs.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <cstdio>

namespace velmora::bench {

inline constexpr int kFolders = 10;  // per level: 10 × 10 × 10 leaf folders
inline constexpr int kFilesPerFolder = 20;
inline constexpr int kFiles = kFolders * kFolders * kFolders * kFilesPerFolder;
inline constexpr char kCompleteMark[] = ".complete-1";

inline bool Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0) {
        return true;
    }
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
    return false;
}

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One file of each tenth of the tree, by index % 10.
struct Templates {
    std::array<QByteArray, 10> bytes;
    std::array<const char*, 10> extensions;
    // Files of these tenths end in an ID3v1 tag whose title gets the file's number.
    std::array<bool, 10> numberedTitle{};
};

// The tree of the formats of the MP3 era: 40 % MP3 with ID3v1, 30 % MP3 with ID3v2, 20 % Ogg
// Vorbis, 10 % WAV; one second of sound in each, as Debian's encoders and tag tools write it.
inline bool MakeClassicTemplates(const QString& work, Templates& templates) {
    const QString stereo = work + "/stereo.wav";
    const QString v1 = work + "/v1.mp3", v2 = work + "/v2.mp3", ogg = work + "/a.ogg", wav = work + "/small.wav";
    const bool made =
        Run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", stereo, "synth", "1", "sine", "440", "sine",
                    "660"}) &&
        Run("sox", {"-n", "-r", "8000", "-c", "1", "-b", "8", wav, "synth", "1", "sine", "880"}) &&
        Run("lame", {"--quiet", "-b", "64", stereo, v1}) &&
        Run("id3v2",
            {"-1", "-t", "Song", "-a", "Bench Band", "-A", "Bench Album", "-y", "2001", "-T", "1", v1}) &&
        Run("lame", {"--quiet", "-b", "64", stereo, v2}) &&
        Run("id3v2",
            {"-2", "-t", "Song", "-a", "Bench Band", "-A", "Bench Album", "-y", "2001", "-T", "1/20", v2}) &&
        Run("oggenc", {"--quiet", "-q", "0", "-t", "Song", "-a", "Bench Band", "-o", ogg, stereo});
    if (!made) return false;
    const QByteArray mp3v1 = ReadAll(v1), mp3v2 = ReadAll(v2), vorbis = ReadAll(ogg), pcm = ReadAll(wav);
    templates.bytes = {mp3v1, mp3v1, mp3v1, mp3v1, mp3v2, mp3v2, mp3v2, vorbis, vorbis, pcm};
    templates.extensions = {"mp3", "mp3", "mp3", "mp3", "mp3", "mp3", "mp3", "ogg", "ogg", "wav"};
    templates.numberedTitle = {true, true, true, true};
    return true;
}

// The tree of today's formats: 20 % FLAC, 20 % Opus, 20 % AAC in MP4 with the moov box behind the
// media data (as ffmpeg writes it), 10 % ALAC in MP4, 10 % WavPack, 10 % Musepack SV8, 10 % MP3
// with ID3v2; every file tagged.
inline bool MakeCurrentTemplates(const QString& work, Templates& templates) {
    const QString stereo = work + "/stereo.wav";
    const QString flac = work + "/a.flac", opus = work + "/a.opus", aac = work + "/aac.m4a", alac = work + "/alac.m4a";
    const QString wv = work + "/a.wv", mpc = work + "/a.mpc", mp3 = work + "/a.mp3";
    const QStringList ffmpeg = {"-v", "error", "-y", "-i", stereo, "-metadata", "title=Song", "-metadata",
                                "artist=Bench Band", "-metadata", "album=Bench Album"};
    const bool made =
        Run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", stereo, "synth", "1", "sine", "440", "sine",
                    "660"}) &&
        Run("flac", {"--silent", "-T", "TITLE=Song", "-T", "ARTIST=Bench Band", "-o", flac, stereo}) &&
        Run("opusenc", {"--quiet", "--title", "Song", "--artist", "Bench Band", stereo, opus}) &&
        Run("ffmpeg", ffmpeg + QStringList{"-c:a", "aac", "-b:a", "96k", aac}) &&
        Run("ffmpeg", ffmpeg + QStringList{"-c:a", "alac", alac}) &&
        Run("wavpack", {"-q", "-w", "Title=Song", "-w", "Artist=Bench Band", stereo, "-o", wv}) &&
        Run("mpcenc", {"--silent", "--tag", "Title=Song", "--tag", "Artist=Bench Band", stereo, mpc}) &&
        Run("lame", {"--quiet", "-b", "64", "--tt", "Song", "--ta", "Bench Band", "--id3v2-only", stereo, mp3});
    if (!made) return false;
    const QByteArray f = ReadAll(flac), o = ReadAll(opus), a = ReadAll(aac);
    templates.bytes = {f, f, o, o, a, a, ReadAll(alac), ReadAll(wv), ReadAll(mpc), ReadAll(mp3)};
    templates.extensions = {"flac", "flac", "opus", "opus", "m4a", "m4a", "m4a", "wv", "mpc", "mp3"};
    return true;
}

// Every file differs from its template a little: ID3v1 titles are numbered.
inline QByteArray FileContent(const Templates& templates, int index) {
    QByteArray bytes = templates.bytes[std::size_t(index % 10)];
    if (templates.numberedTitle[std::size_t(index % 10)]) {
        const QByteArray title = "Song " + QByteArray::number(index);
        bytes.replace(bytes.size() - 125, title.size(), title);
    }
    return bytes;
}

using TemplateMaker = bool (*)(const QString& work, Templates& templates);

inline bool BuildTree(const QString& root, TemplateMaker makeTemplates = MakeClassicTemplates) {
    if (QFile::exists(root + '/' + kCompleteMark)) return true;
    std::printf("building the tree of %d files in %s ...\n", kFiles, qPrintable(root));
    Templates templates;
    QTemporaryDir work;
    if (!makeTemplates(work.path(), templates)) return false;
    QDir(root).removeRecursively();
    int index = 0;
    for (int a = 0; a < kFolders; ++a) {
        for (int b = 0; b < kFolders; ++b) {
            for (int c = 0; c < kFolders; ++c) {
                const QString folder = QString("%1/Artist %2/Album %3/CD %4").arg(root).arg(a).arg(b).arg(c);
                if (!QDir().mkpath(folder)) return false;
                for (int f = 0; f < kFilesPerFolder; ++f, ++index) {
                    QFile file(QString("%1/%2 - Track.%3")
                                   .arg(folder)
                                   .arg(f + 1, 2, 10, QChar('0'))
                                   .arg(templates.extensions[std::size_t(index % 10)]));
                    if (!file.open(QIODevice::WriteOnly) || file.write(FileContent(templates, index)) < 0)
                        return false;
                }
            }
        }
    }
    QFile mark(root + '/' + kCompleteMark);
    return mark.open(QIODevice::WriteOnly);
}

// Where the tree lies; the tree of today's formats lies beside it.
inline QString ScanBenchTreeRoot() {
    const QByteArray configured = qgetenv("VELMORA_SCAN_BENCH_TREE");
    return configured.isEmpty() ? QStringLiteral("/tmp/velmora-scan-bench") : QString(configured);
}
inline QString CurrentFormatsTreeRoot() { return ScanBenchTreeRoot() + QStringLiteral("-current"); }

}  // namespace velmora::bench
