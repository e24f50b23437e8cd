#pragma once

// Folders of identical small MPEG files for the file tools' benchmarks: one second of 128 kbit/s
// MPEG-1 layer III from sox and lame, copied as often as needed, optionally with an ID3v1 tag
// whose title (and track) tell the copies apart.

#include "ScanBenchTree.h"
#include "audio/Id3v1.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace velmora::bench {

inline QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The bytes of the file the copies are made of; empty when sox or lame fail.
inline QByteArray MakeTemplate() {
    QTemporaryDir work;
    const QString wav = work.filePath("a.wav"), mp3 = work.filePath("a.mp3");
    if (!Run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "1", "sine", "440"}) ||
        !Run("lame", {"--quiet", "-b", "128", wav, mp3})) {
        return {};
    }
    return ReadAll(mp3);
}

// The folder made anew with count copies "file 00000.mp3"..., tagged "Song <i>" (track i % 99 + 1)
// when titled; their paths, none when a copy cannot be written.
inline std::vector<QByteArray> MakeFolderOfFiles(const QString& folder, const QByteArray& bytes, int count, bool titled) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    std::vector<QByteArray> paths;
    for (int i = 0; i < count; ++i) {
        const QString path = QString("%1/file %2.mp3").arg(folder).arg(i, 5, 10, QChar('0'));
        if (!WriteFile(path, bytes)) return {};
        paths.push_back(Encoded(path));
        if (titled) {
            TID3v1Tag tag;
            tag.SetField(TID3v1Tag::kTitle, "Song " + std::to_string(i));
            tag.SetTrack(i % 99 + 1);
            if (!tag.SaveToFile(paths.back())) return {};
        }
    }
    return paths;
}

}  // namespace velmora::bench
