#pragma once

// The tree of 20 000 small real audio files the scan benchmarks read: MP3 with ID3v1, MP3 with
// ID3v2, Ogg Vorbis and WAV, 20 per folder, three levels of folders. Built once under /tmp (or
// $VELMORA_SCAN_BENCH_TREE) from a few files that sox, lame, id3v2 and oggenc make, and reused
// by later runs.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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

struct Templates {
    QByteArray mp3WithId3v1, mp3WithId3v2, ogg, wav;
};

// One second of sound in each kind of file, as Debian's encoders and tag tools write it.
inline bool MakeTemplates(Templates& templates) {
    QTemporaryDir work;
    const QString stereo = work.filePath("stereo.wav");
    const QString v1 = work.filePath("v1.mp3"), v2 = work.filePath("v2.mp3");
    const QString ogg = work.filePath("a.ogg"), wav = work.filePath("small.wav");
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
    templates = {ReadAll(v1), ReadAll(v2), ReadAll(ogg), ReadAll(wav)};
    return !templates.mp3WithId3v1.isEmpty() && !templates.mp3WithId3v2.isEmpty() &&
           !templates.ogg.isEmpty() && !templates.wav.isEmpty();
}

// Every file differs from its template a little: ID3v1 titles are numbered.
inline QByteArray FileContent(const Templates& templates, int index) {
    switch (index % 10) {
        case 0:
        case 1:
        case 2:
        case 3: {
            QByteArray bytes = templates.mp3WithId3v1;
            const QByteArray title = "Song " + QByteArray::number(index);
            bytes.replace(bytes.size() - 125, title.size(), title);
            return bytes;
        }
        case 4:
        case 5:
        case 6:
            return templates.mp3WithId3v2;
        case 7:
        case 8:
            return templates.ogg;
        default:
            return templates.wav;
    }
}

inline const char* Extension(int index) {
    const int kind = index % 10;
    return kind < 7 ? "mp3" : kind < 9 ? "ogg" : "wav";
}

inline bool BuildTree(const QString& root) {
    if (QFile::exists(root + '/' + kCompleteMark)) return true;
    std::printf("building the tree of %d files in %s ...\n", kFiles, qPrintable(root));
    Templates templates;
    if (!MakeTemplates(templates)) return false;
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
                                   .arg(Extension(index)));
                    if (!file.open(QIODevice::WriteOnly) || file.write(FileContent(templates, index)) < 0)
                        return false;
                }
            }
        }
    }
    QFile mark(root + '/' + kCompleteMark);
    return mark.open(QIODevice::WriteOnly);
}

// Where the tree lies.
inline QString ScanBenchTreeRoot() {
    const QByteArray configured = qgetenv("VELMORA_SCAN_BENCH_TREE");
    return configured.isEmpty() ? QStringLiteral("/tmp/velmora-scan-bench") : QString(configured);
}

}  // namespace velmora::bench
