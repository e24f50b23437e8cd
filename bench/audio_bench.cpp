// Files per second of the file record function against a baseline that only opens each file,
// reads its first 4 KiB and its last 128 bytes and closes it, both over the same tree of real
// MP3 files in the page cache, measured in the same run.
//
//   bench_audio_bench [FILES] [RUNS]
//
// Two trees: FILES copies (3000 by default) of a lame-encoded MP3 with an ID3v1 tag behind an
// ID3v2.3 tag of the usual text frames, and 20 copies with a 5 MB front cover in the ID3v2 tag.
// Each figure is the median of RUNS runs (5 by default); the tree is read once before every run
// so that both sides start from a warm page cache, and a run covers at least 3000 analyses.

#include "audio/FileRecordReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace velmora;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFilesPerPass = 3000;

std::string BigEndian32(std::uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string Syncsafe32(std::uint32_t value) {
    return {char(value >> 21 & 0x7F), char(value >> 14 & 0x7F), char(value >> 7 & 0x7F), char(value & 0x7F)};
}

std::string Frame(const char* id, const std::string& data) { return id + BigEndian32(std::uint32_t(data.size())) + std::string(2, '\0') + data; }

std::string Id3v2Tag(int index, std::size_t pictureBytes) {
    std::string frames = Frame("TIT2", '\0' + ("Title " + std::to_string(index))) + Frame("TPE1", std::string("\0Artist", 7)) +
                         Frame("TALB", std::string("\0Album", 6)) + Frame("TRCK", std::string("\0" "7/12", 5)) +
                         Frame("TYER", std::string("\0" "1999", 5)) + Frame("COMM", std::string("\0eng\0A comment", 14));
    if (pictureBytes > 0) {
        std::string picture = std::string("\0image/jpeg\0\x03\0", 14);
        picture.resize(pictureBytes, '\x5a');
        frames += Frame("APIC", picture);
    }
    frames.append(512, '\0');  // padding
    return "ID3\x03" + std::string(2, '\0') + Syncsafe32(std::uint32_t(frames.size())) + frames;
}

std::string ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    const QByteArray bytes = file.readAll();
    return {bytes.constData(), std::size_t(bytes.size())};
}

std::vector<QByteArray> MakeTree(const QString& folder, const std::string& audio, int count, std::size_t pictureBytes) {
    QDir().mkpath(folder);
    std::vector<QByteArray> paths;
    for (int i = 0; i < count; ++i) {
        const QByteArray path = QFile::encodeName(folder + QString("/%1/song%2.mp3").arg(i / 100).arg(i));
        QDir().mkpath(QFileInfo(QFile::decodeName(path)).path());
        QFile file(QFile::decodeName(path));
        const std::string bytes = Id3v2Tag(i, pictureBytes) + audio;
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
            std::fprintf(stderr, "cannot write %s\n", path.constData());
            std::exit(1);
        }
        paths.push_back(path);
    }
    return paths;
}

// Reads every byte of every file, so that the timed runs find them in the page cache.
void Warm(const std::vector<QByteArray>& paths) {
    std::vector<char> buffer(1 << 20);
    for (const QByteArray& path : paths) {
        const int fd = ::open(path.constData(), O_RDONLY);
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
    }
}

long Baseline(const std::vector<QByteArray>& paths) {
    long sum = 0;
    char head[4096], tail[128];
    for (const QByteArray& path : paths) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        ::fstat(fd, &status);
        sum += ::pread(fd, head, sizeof head, 0);
        sum += ::pread(fd, tail, sizeof tail, std::max<off_t>(0, status.st_size - off_t(sizeof tail)));
        ::close(fd);
    }
    return sum;
}

long Records(const std::vector<QByteArray>& paths) {
    FileRecordReader reader;
    long sum = 0;
    for (const QByteArray& path : paths) {
        const auto record = reader.Read(path);
        if (!record || record->numbers[4] != 1 || record->texts[0].empty()) {
            std::fprintf(stderr, "unexpected record for %s\n", path.constData());
            std::exit(1);
        }
        sum += record->numbers[1];
    }
    return sum;
}

// A short list is gone through several times, so that every timed pass sees a few thousand files.
template <typename Pass>
double FilesPerSecond(const std::vector<QByteArray>& paths, Pass pass) {
    const std::size_t rounds = (kFilesPerPass + paths.size() - 1) / paths.size();
    Warm(paths);
    const auto start = Clock::now();
    long sum = 0;
    for (std::size_t round = 0; round < rounds; ++round) sum += pass(paths);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    volatile long sink = sum;
    static_cast<void>(sink);
    return double(paths.size() * rounds) / seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Measure(const char* label, const std::vector<QByteArray>& paths, int runs, double target) {
    std::vector<double> baseline, records;
    for (int run = 0; run < runs; ++run) {
        baseline.push_back(FilesPerSecond(paths, Baseline));
        records.push_back(FilesPerSecond(paths, Records));
    }
    const double base = Median(baseline), ours = Median(records);
    std::printf("%-34s %6zu files  baseline %9.0f files/s  records %9.0f files/s  ratio %.2f (target %.0fx)\n", label,
                paths.size(), base, ours, base / ours, target);
}

}  // namespace

int main(int argc, char* argv[]) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 3000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string audio = ReadFile(QStringLiteral(VELMORA_SOURCE_DATA_DIR "/../tests/data/mpeg/cbr64_joint_id3v1.mp3"));
    QTemporaryDir dir;
    const auto tagged = MakeTree(dir.filePath("tagged"), audio, files, 0);
    const auto pictures = MakeTree(dir.filePath("pictures"), audio, 20, 5 * 1024 * 1024);
    Measure("MP3 with ID3v1 and ID3v2 tags", tagged, runs, 2);
    Measure("MP3 with a 5 MB picture in ID3v2", pictures, runs, 3);
    return 0;
}
