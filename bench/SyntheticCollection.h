#pragma once

// The synthetic collection of the benchmarks: a million files in 100 volumes of 50 artists with
// 10 albums of 20 tracks, names and tags drawn from a fixed word list with a fixed seed; and the
// timing helpers shared by the benchmarks that use it.

#include "core/Collection.h"
#include "core/RecordCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace velmora::bench {

constexpr int kVolumes = 100;
constexpr int kArtistsPerVolume = 50;
constexpr int kAlbumsPerArtist = 10;
constexpr int kTracksPerAlbum = 20;

const std::array<const char*, 48> kWords = {
    "Love",   "Night",  "Blue",    "Heart",  "Fire",    "Dream",  "River",   "Summer", "Dance",  "Light",
    "Shadow", "Golden", "Midnight", "Rain",  "Electric", "Silver", "Morning", "Stone",  "Wild",   "Ocean",
    "Broken", "Sweet",  "City",    "Angel",  "Thunder", "Home",   "Road",    "Winter", "Echo",   "Velvet",
    "Crystal", "Lonely", "Paradise", "Storm", "Memory", "Desert", "Radio",   "Garden", "Mirror", "Highway",
    "Sugar",  "Ghost",  "Northern", "Kings", "Seven",   "Harbor", "Wolves",  "Satellite"};

class Words {
public:
    std::string Phrase(int minWords, int maxWords) {
        std::string phrase;
        const int count = std::uniform_int_distribution<int>(minWords, maxWords)(random_);
        for (int i = 0; i < count; ++i) {
            if (i > 0) phrase += ' ';
            phrase += kWords[std::uniform_int_distribution<std::size_t>(0, kWords.size() - 1)(random_)];
        }
        return phrase;
    }
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    std::mt19937 random_{20240601};
};

struct Totals {
    std::int64_t size = 0, duration = 0, folders = 0, files = 0;
    void Add(const Totals& other, bool asFolder) {
        size += other.size;
        duration += other.duration;
        folders += other.folders + (asFolder ? 1 : 0);
        files += other.files;
    }
};

inline RecordNumberFields FolderNumbers(const Totals& totals) {
    return {std::int32_t(totals.size), std::int32_t(totals.duration), std::int32_t(totals.folders),
            std::int32_t(totals.files), 0, 0};
}

// One artist folder with its albums and tracks, as (level, text) lines in pre-order.
inline Totals GenerateArtist(Words& words, int level, std::vector<std::pair<int, std::string>>& lines) {
    const std::string artist = words.Phrase(1, 3);
    const std::size_t artistLine = lines.size();
    lines.emplace_back(level, std::string());
    Totals artistTotals;
    for (int a = 0; a < kAlbumsPerArtist; ++a) {
        const std::string album = words.Phrase(1, 4);
        const std::string year = std::to_string(words.Between(1965, 2024));
        const std::size_t albumLine = lines.size();
        lines.emplace_back(level + 1, std::string());
        Totals albumTotals;
        for (int t = 1; t <= kTracksPerAlbum; ++t) {
            const std::string title = words.Phrase(1, 4);
            const int duration = words.Between(150, 420);
            const bool variable = words.Between(0, 3) == 0;
            const int size = duration * (variable ? words.Between(14, 30) : 16);
            const std::string track = (t < 10 ? "0" : "") + std::to_string(t);
            const RecordNumberFields numbers{size, variable ? -duration : duration, 4410, words.Between(1, 2), 1, 3};
            const RecordTextFields texts{title, artist, album, std::to_string(t), year,
                                         variable ? "LAME 3.100" : "Ripped by Velmora"};
            lines.emplace_back(level + 2, BuildFileRecord(track + " - " + artist + " - " + title + ".mp3", numbers, texts));
            albumTotals.Add({size, duration, 0, 1}, false);
        }
        lines[albumLine].second = BuildFolderRecord(year + " - " + album, FolderNumbers(albumTotals));
        artistTotals.Add(albumTotals, true);
    }
    lines[artistLine].second = BuildFolderRecord(artist, FolderNumbers(artistTotals));
    return artistTotals;
}

// Writes the collection file.
inline void Generate(const QString& path) {
    std::printf("generating %s ...\n", qPrintable(path));
    Collection collection;
    CollectionTree& tree = collection.Tree();
    Words words;
    for (int v = 1; v <= kVolumes; ++v) {
        std::vector<std::pair<int, std::string>> lines;
        Totals volume;
        for (int a = 0; a < kArtistsPerVolume; ++a) volume.Add(GenerateArtist(words, 2, lines), true);
        RecordNumberFields numbers = FolderNumbers(volume);
        numbers[4] = 40000 + v;
        numbers[5] = -1000000 * v;
        char label[32];
        std::snprintf(label, sizeof label, "MP3 CD %03d\\Music", v);
        tree.Append(1, BuildVolumeRecord(label, numbers));
        for (const auto& [level, text] : lines) tree.Append(level, text);
    }
    const CollectionResult saved = collection.Save(path, false);
    if (!saved.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(saved.MessageLine()));
        std::exit(1);
    }
}

// The collection named on the command line, else million.col beside the running program,
// generated when it is missing.
inline QString MillionCollection(int argc, char* argv[]) {
    const QString beside = QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).path() + "/million.col";
    const QString path = argc > 1 ? QString(argv[1]) : beside;
    if (!QFileInfo::exists(path)) Generate(path);
    return path;
}

// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
inline long StatusKiB(const char* field) {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) return line.mid(int(std::strlen(field))).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Reads the whole file so that the next timed run finds it in the page cache.
inline void WarmUp(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    static char buffer[1 << 20];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
    ::close(fd);
}

inline double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs a shell command to its end; a failure ends the benchmark.
inline void RunShell(const QString& command) {
    QProcess process;
    process.start("sh", {"-c", command});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "%s failed\n", qPrintable(command));
        std::exit(1);
    }
    process.readAllStandardOutput();
}

// One line of a figure against its baseline and the ratio's limit.
inline void ReportRatio(const char* what, double ours, const char* baselineName, double baseline, double limit) {
    std::printf("%-34s %8.3f s   %-40s %8.3f s   ratio %5.2f (limit %.1f)\n", what, ours, baselineName, baseline,
                ours / baseline, limit);
}

// Median seconds of `work`, the file warmed up before each run and `after` run untimed.
inline double MedianRun(int count, const QString& warm, const std::function<void()>& work,
                        const std::function<void()>& after = {}) {
    std::vector<double> runs;
    for (int i = 0; i < count; ++i) {
        WarmUp(warm);
        runs.push_back(Seconds(work));
        if (after) after();
    }
    return Median(runs);
}

}  // namespace velmora::bench
