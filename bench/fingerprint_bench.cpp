// Audio fingerprints: (1) taking them from four-minute MP3 files (lame at 128 kbit/s of a
// synthesised melody), files per second on every processor, page cache warm; (2) exact audio
// hashes of the same files against reading them with cat in the same run; (3) grouping 100 000
// fingerprinted files in ten volumes (one file in ten has two other encodings somewhere), its
// time and its peak memory beyond the collection, per file. Medians of several runs; taking and
// grouping also print the processor time they took, and every figure the load of the machine.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "SyntheticCollection.h"

#include "core/RecordCodec.h"
#include "fingerprint/AudioDuplicates.h"
#include "fingerprint/AudioPayload.h"
#include "fingerprint/FingerprintPass.h"
#include "fingerprint/FingerprintSimilarity.h"

namespace {

using namespace velmora;
using Clock = std::chrono::steady_clock;

constexpr int kMp3Files = 40;
constexpr int kRuns = 5;
constexpr int kGroupedFiles = 100000;
constexpr int kGroupVolumes = 10;
constexpr int kItems = 465;  // a minute of fingerprint

// Wall time from `since` to now, in seconds, as a double.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Processor time of every thread of this process so far.
double CpuSeconds() {
    // getrusage with RUSAGE_SELF sums every thread of the process, so the worker threads of a pass
    // count too.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Seconds and microseconds are added separately before converting, so a microsecond sum above
    // a million still comes out right: 900000 + 300000 µs gives 1.2 s.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The machine's load over the last minute, printed beside each figure: these machines are shared.
double Load() {
    double load = 0;
    // getloadavg returns how many samples it filled; anything but one prints as -1.
    return getloadavg(&load, 1) == 1 ? load : -1;
}

// Takes the vector by value, so the caller's order is kept. For an even count it picks the upper
// middle. With kRuns = 5 it is index 2; with kRuns + 2 = 7 it is index 3. Callers always pass at
// least five values.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool Run(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // Waits at most ten minutes. The call is true only for a normal exit with code 0, so a program
    // that is missing or fails to start counts as failed.
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A four-minute melody of plucked strings, as a 128 kbit/s MP3, copied to kMp3Files names.
std::vector<std::string> MakeMp3Files(const QString& folder) {
    static const char* const kPitches[] = {"C4", "E4", "G4", "A4", "D4", "F4", "B3", "C5", "G3", "E5", "D5", "A3"};
    // The first sox call builds melody.wav from the null input (-n) as 44.1 kHz, two-channel,
    // 16-bit signed samples.
    QStringList melody = {"-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "melody.wav"};
    for (int i = 0; i < 900; ++i) {
        if (i > 0) melody << ":";
        // Segment lengths cycle through 0.2, 0.25, 0.3 and 0.35 s, since (i * 13) % 4 equals i %
        // 4. Over 900 segments that is 225 × 1.1 = 247.5 s. Each segment plucks two pitches; for i
        // = 0 they are A4 and E4.
        melody << "synth" << QString::number(0.2 + 0.05 * ((i * 13) % 4)) << "pluck" << kPitches[(i * 7 + 3) % 12]
               << "pluck" << kPitches[(i * i + 1) % 12];
    }
    std::vector<std::string> paths;
    // The second sox call repeats the melody once and keeps its first 240 s, which is four
    // minutes. lame then encodes that at 128 kbit/s. If any step fails, the empty list tells main
    // to skip the MP3 benchmarks.
    if (!Run("sox", melody, folder) || !Run("sox", {"melody.wav", "song.wav", "repeat", "1", "trim", "0", "240"}, folder) ||
        !Run("lame", {"--quiet", "-b", "128", "song.wav", "song.mp3"}, folder)) {
        std::fprintf(stderr, "sox and lame are needed (scripts/deps.sh)\n");
        return paths;
    }
    for (int i = 0; i < kMp3Files; ++i) {
        // Names run from song00.mp3 to song39.mp3. The returned paths are relative to the folder.
        const QString name = QStringLiteral("song%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
        QFile::copy(folder + "/song.mp3", folder + u'/' + name);
        paths.push_back(name.toStdString());
    }
    QFile::remove(folder + "/melody.wav");
    QFile::remove(folder + "/song.wav");
    return paths;
}

void WarmUp(const QString& folder, const std::vector<std::string>& paths) {
    QStringList files;
    for (const std::string& path : paths) files << QString::fromStdString(path);
    // Reads every file once so that timed runs find them in the page cache. The names are joined
    // unquoted, which works only because they contain no spaces.
    Run("sh", {"-c", "cat " + files.join(u' ') + " > /dev/null"}, folder);
}

class NoProgress final : public FingerprintProgress {
public:
    // Ignores every finished file, so progress reporting adds nothing to the timed pass.
    void FileDone(std::size_t, std::size_t, std::string_view) override {}
};

// Files per second, and the processor time per file: on a shared machine the rate follows the
// load, the processor time much less, so both are printed.
void BenchTaking(const QString& folder, const std::vector<std::string>& paths) {
    std::vector<double> rates, cpu;
    for (int run = 0; run < kRuns; ++run) {
        // A new temporary folder each run means each pass starts without an earlier store file.
        const QTemporaryDir stores;
        FingerprintRequest request{QFile::encodeName(folder), {1, "BENCH", ""}, stores.filePath("bench.vfp"),
                                   DefaultFingerprintWorkers()};
        NoProgress progress;
        // The page cache is warmed before the clocks start, so only the pass itself is timed.
        WarmUp(folder, paths);
        const double cpuStart = CpuSeconds();
        const auto start = Clock::now();
        const FingerprintSummary summary = FingerprintFiles(paths, request, progress, {});
        rates.push_back(double(summary.taken) / Seconds(start));
        // Processor time per fingerprinted file. The max with 1 keeps a run that took nothing from
        // dividing by zero.
        cpu.push_back((CpuSeconds() - cpuStart) / double(std::max<std::size_t>(summary.taken, 1)));
    }
    // The last rate is the worker count divided by processor time per file, meaning what the
    // workers would reach with a processor each. For example, 8 workers at 50 ms per file give 160
    // files/s.
    std::printf("taking fingerprints of %d four-minute MP3 files on %d threads: %.1f files/s (target: at least 20); "
                "%.1f ms of processor time per file, %.1f files/s on %d free processors (load %.1f)\n",
                kMp3Files, DefaultFingerprintWorkers(), Median(rates), Median(cpu) * 1000,
                DefaultFingerprintWorkers() / Median(cpu), DefaultFingerprintWorkers(), Load());
}

void BenchExactHashes(const QString& folder, const std::vector<std::string>& paths) {
    QStringList files;
    for (const std::string& path : paths) files << QString::fromStdString(path);
    std::vector<double> cat, hash;
    // Two more runs than elsewhere, so the median is the fourth of seven.
    for (int run = 0; run < kRuns + 2; ++run) {
        WarmUp(folder, paths);
        auto start = Clock::now();
        // The cat baseline is timed in the same run, right after warming, so both figures read
        // from a warm cache.
        Run("sh", {"-c", "cat " + files.join(u' ') + " > /dev/null"}, folder);
        cat.push_back(Seconds(start));
        start = Clock::now();
        for (const std::string& path : paths) {
            AudioFile file(FileLocation(QFile::encodeName(folder) + '/' + QByteArray::fromStdString(path)));
            // A file without a hash is reported, but its time still counts.
            if (!ExactAudioHash(file, AudioFormat::kMpegAudio)) std::fprintf(stderr, "no hash: %s\n", path.c_str());
        }
        hash.push_back(Seconds(start));
    }
    std::printf("exact audio hashes of the same files: %.1f ms, cat > /dev/null %.1f ms: %.2fx (target: at most 1.5x) "
                "(load %.1f)\n",
                Median(hash) * 1000, Median(cat) * 1000, Median(hash) / Median(cat), Load());
}

// --- Grouping ---------------------------------------------------------------------------------

std::vector<std::uint32_t> Recording(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<std::uint32_t> items(kItems);
    // The same seed always gives the same items; each item keeps the low 32 bits of the
    // generator's output.
    for (std::uint32_t& item : items) item = std::uint32_t(random());
    return items;
}

// Another encoding: one bit in twenty-five off, the start moved by up to a second.
std::vector<std::uint32_t> Encoding(const std::vector<std::uint32_t>& original, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    // Drops 0 to 7 items from the front, so an encoding holds between 458 and 465 items.
    std::vector<std::uint32_t> items(original.begin() + std::ptrdiff_t(random() % 8), original.end());
    for (std::uint32_t& item : items) {
        for (int bit = 0; bit < 32; ++bit) {
            if (random() % 25 == 0) item ^= 1u << bit;
        }
    }
    return items;
}

// Writing "5" to /proc/self/clear_refs resets the VmHWM peak to the current resident size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BenchGrouping() {
    const QTemporaryDir folder;
    const QString collection = folder.filePath("bench.col");
    CollectionTree tree;
    // The tree is built in depth order: level 0 is the header, 1 a volume, 2 a folder and 3 a
    // file.
    tree.Append(0, BuildHeaderRecord({0, 0, 0, 0, 36526, 0}));
    std::vector<std::vector<std::tuple<std::string, std::vector<std::uint32_t>>>> volumes(kGroupVolumes);
    // A fixed seed puts each file in the same volume on every run of the program.
    std::mt19937_64 random(7);
    int expectedGroups = 0;
    for (int file = 0; file < kGroupedFiles;) {
        const std::vector<std::uint32_t> original = Recording(std::uint64_t(file) + 1);
        // A group starts whenever the file index is a multiple of 30. That gives three files in
        // thirty, one in ten, and groups at 0, 30, …, 99990, so expectedGroups ends at 3334. The
        // +3 test keeps the total at exactly kGroupedFiles.
        const int copies = file % 30 == 0 && file + 3 <= kGroupedFiles ? 3 : 1;
        expectedGroups += copies > 1;
        for (int copy = 0; copy < copies; ++copy, ++file) {
            // Each copy picks its volume on its own, so the copies of a recording usually land in
            // different volumes.
            auto& volume = volumes[random() % kGroupVolumes];
            // Two hundred files share each artist: file 4321 becomes "Artist 21/track 4321.mp3".
            const std::string name = "Artist " + std::to_string(file / 200) + "/track " + std::to_string(file) + ".mp3";
            // Later copies are seeded with their own file index, so no two encodings are alike.
            volume.emplace_back(name, copy == 0 ? original : Encoding(original, std::uint64_t(file)));
        }
    }
    for (int v = 0; v < kGroupVolumes; ++v) {
        const std::string label = "VOLUME" + std::to_string(v);
        tree.Append(1, BuildVolumeRecord(label, {0, 0, 0, 0, 36526, 0x1000 + v}));
        VolumeKey key{0x1000 + v, QString::fromStdString(label), ""};
        FingerprintStoreWriter store(FingerprintStoreFile(collection, key), key);
        // If a store cannot be opened, the function returns without printing a grouping figure.
        if (!store.Open()) return;
        // Each volume starts at v shifted left by 32 and counts up, which gives every file a
        // distinct exact hash.
        std::uint64_t hash = std::uint64_t(v) << 32;
        std::string folderName;
        for (const auto& [path, items] : volumes[std::size_t(v)]) {
            const std::string artist = path.substr(0, path.find('/'));
            // A volume's files arrive in increasing index order, so each artist forms one run and
            // gets one folder record.
            if (artist != folderName) {
                folderName = artist;
                tree.Append(2, BuildFolderRecord(artist, {0, 0, 0, 0, 0, 0}));
            }
            tree.Append(3, BuildFileRecord(path.substr(path.find('/') + 1), {4000, 240, 4410, 1, 1, 3}, {}));
            store.Add(path, EntryStamp{4000 * 1024, 0, 0, 0}, AudioHash{++hash, 0}, items);
        }
        store.Commit();
    }
    // Releases the generated fingerprints before measuring, so the search only has the tree and
    // the store files to work from.
    volumes = {};

    std::vector<double> times, cpu;
    std::size_t peakBeyond = 0;
    std::size_t groups = 0;
    for (int run = 0; run < kRuns; ++run) {
        // Freed memory the allocator keeps would be reused unseen: the peak counts from live memory.
        malloc_trim(0);
        const long before = bench::StatusKiB("VmRSS:");
        // Called after VmRSS is read, so the peak that follows covers this run alone.
        ResetPeak();
        const double cpuStart = CpuSeconds();
        const auto start = Clock::now();
        const DuplicateGroups found = FindAudioDuplicates(tree, collection, kDefaultAudioThreshold);
        times.push_back(Seconds(start));
        cpu.push_back(CpuSeconds() - cpuStart);
        const long peak = bench::StatusKiB("VmHWM:");
        // The min keeps the difference from going negative. For example, before 300000 KiB and
        // peak 305000 KiB gives 5000 KiB, which prints as 51.2 bytes per file.
        peakBeyond = std::max(peakBeyond, std::size_t(peak - std::min(peak, before)));
        // The group count is taken from the last run.
        groups = found.GroupCount();
    }
    std::printf("grouping %d fingerprinted files in %d volumes: %.2f s (target: at most 5 s), %.2f s of processor "
                "time, %zu groups of %d, peak memory beyond the collection %.1f bytes per file (target: at most 64) "
                "(load %.1f)\n",
                kGroupedFiles, kGroupVolumes, Median(times), Median(cpu), groups, expectedGroups,
                double(peakBeyond) * 1024 / kGroupedFiles, Load());
}

}  // namespace

int main() {
    const QTemporaryDir folder;
    const std::vector<std::string> paths = MakeMp3Files(folder.path());
    if (!paths.empty()) {
        BenchTaking(folder.path(), paths);
        BenchExactHashes(folder.path(), paths);
    }
    // Grouping uses synthetic fingerprints, so it runs even when sox or lame is missing.
    BenchGrouping();
    return 0;
}
