// Opening and saving a collection of a million files, against tools that only read or copy the
// same file, and the memory an open collection takes against the file's size.
//
// The collection is generated once and kept beside this program (million.col). Every timed run
// starts with a warm page cache; each figure is the median of several runs, and the baselines
// are measured in the same run.

#include "core/Collection.h"
#include "core/RecordCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace velmora;

constexpr int kVolumes = 100;
constexpr int kArtistsPerVolume = 50;
constexpr int kAlbumsPerArtist = 10;
constexpr int kTracksPerAlbum = 20;
constexpr int kRuns = 5;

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

RecordNumberFields FolderNumbers(const Totals& totals) {
    return {std::int32_t(totals.size), std::int32_t(totals.duration), std::int32_t(totals.folders),
            std::int32_t(totals.files), 0, 0};
}

// One artist folder with its albums and tracks, as (level, text) lines in pre-order.
Totals GenerateArtist(Words& words, int level, std::vector<std::pair<int, std::string>>& lines) {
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

void Generate(const QString& path) {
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

// Reads the whole file so that the next timed run finds it in the page cache.
void WarmUp(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    static char buffer[1 << 20];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
    ::close(fd);
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median seconds of `work`, the file warmed up before each run and `after` run untimed.
double MedianRun(const QString& warm, const std::function<void()>& work, const std::function<void()>& after = {}) {
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        WarmUp(warm);
        runs.push_back(Seconds(work));
        if (after) after();
    }
    return Median(runs);
}

void RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        std::exit(1);
    }
}

long StatusKiB(const char* field) {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) return line.mid(int(std::strlen(field))).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Child mode: opens the collection in a fresh process and prints its resident memory in KiB
// before the open, after it, and at the peak.
int MeasureOpen(const QString& path) {
    const long before = StatusKiB("VmRSS:");
    Collection collection;
    if (!collection.Open(path).ok) return 1;
    std::printf("%ld %ld %ld\n", before, StatusKiB("VmRSS:"), StatusKiB("VmHWM:"));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const QString self = QFileInfo("/proc/self/exe").canonicalFilePath();
    if (argc == 3 && std::string(argv[1]) == "--measure-open") return MeasureOpen(argv[2]);

    const QString folder = QFileInfo(self).path();
    const QString path = argc > 1 ? QString(argv[1]) : folder + "/million.col";
    if (!QFileInfo::exists(path)) Generate(path);
    const double megabytes = double(QFileInfo(path).size()) / 1e6;

    Collection probe;
    probe.Open(path);
    int files = 0;
    for (Position p = 0; p < probe.Tree().Count(); ++p) files += probe.Tree().HasChildren(p) ? 0 : 1;
    std::printf("collection %s: %d nodes, %d files, %.1f MB; medians of %d runs, warm page cache\n",
                qPrintable(path), probe.Tree().Count(), files, megabytes, kRuns);
    probe.New();

    const double lines = MedianRun(path, [&] { RunTool("wc", {"-l", path}); });
    std::vector<double> indexRuns;
    const double open = MedianRun(
        path, [&] { probe.Open(path); },
        [&] {
            indexRuns.push_back(Seconds([&] { static_cast<void>(probe.Tree().ChildCount(0)); }));
            probe.New();
        });
    std::printf("open  %.3f s   wc -l %.3f s   ratio %.1f   (targets: under 2 s, at most 15x)\n", open, lines,
                open / lines);
    std::printf("child index of the open collection (parents, rows, children): %.3f s\n", Median(indexRuns));

    const QString copied = folder + "/million-copied.col";
    const QString saved = folder + "/million-saved.col";
    const double copy = MedianRun(path, [&] { RunTool("cp", {path, copied}); }, [&] { QFile::remove(copied); });
    Collection collection;
    collection.Open(path);
    const double save = MedianRun(path, [&] { collection.Save(saved, false); }, [&] { QFile::remove(saved); });
    std::printf("save  %.3f s   cp    %.3f s   ratio %.1f   (target: at most 10x; save flushes to disk, cp does not)\n",
                save, copy, save / copy);
    collection.New();

    WarmUp(path);
    QProcess child;
    child.start(self, {"--measure-open", path});
    child.waitForFinished(-1);
    long before = 0, after = 0, peak = 0;
    std::sscanf(child.readAllStandardOutput().constData(), "%ld %ld %ld", &before, &after, &peak);
    const double fileKiB = megabytes * 1e6 / 1024;
    std::printf("memory  before open %.0f MB, after open %.0f MB, peak %.0f MB: peak %.2fx the file, "
                "open collection %.2fx   (target: peak at most 2.5x)\n",
                before / 1024.0, after / 1024.0, peak / 1024.0, peak / fileKiB, (after - before) / fileKiB);
    return 0;
}
