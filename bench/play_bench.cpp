// Play of a volume of 100 000 files (empty files in 100 folders, made beside this program when
// missing): locating every file and writing the temporary playlist, against `find -type f > list`
// over the same files in the same run. Target: within 1.5 × find and under 1 s; each drive's
// volume read once per command.

#include "OneMountVolumes.h"
#include "SyntheticCollection.h"
#include "play/Playback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr int kRuns = 5;
// 100 folders of 1000 files each make the 100000 files.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1000;
// The same label and serial are given to the tree's volume record and to the mounted drive below.
constexpr std::int32_t kSerial = 0x2BADF00D;

// Reports success without opening anything, so only locating the files and writing the playlist is
// timed.
class NoLauncher final : public Launcher {
public:
    bool OpenWithDesktop(const QString&) override { return true; }
    bool Start(const LaunchCommand&) override { return true; }
};

// Zero-padded names: folder 7 is "Album 007" and file 42 is "0042 - Some Artist - A Song
// Title.mp3". The files on disk and the tree records both use these functions, so their names
// match.
QString FolderName(int folder) { return QStringLiteral("Album %1").arg(folder, 3, 10, QLatin1Char('0')); }
QString FileName(int file) { return QStringLiteral("%1 - Some Artist - A Song Title.mp3").arg(file, 4, 10, QLatin1Char('0')); }

void MakeFiles(const QString& root) {
    // The marker is written only after every file exists, so an interrupted build is redone next
    // time.
    if (QFileInfo::exists(root + "/.complete")) return;
    std::fprintf(stderr, "making %d files in %s\n", kFolders * kFilesPerFolder, qPrintable(root));
    for (int folder = 0; folder < kFolders; ++folder) {
        const QString path = root + '/' + FolderName(folder);
        QDir().mkpath(path);
        for (int file = 0; file < kFilesPerFolder; ++file) {
            // Opening for writing creates the empty file; the QFile closes it when it goes out of
            // scope.
            QFile(path + '/' + FileName(file)).open(QIODevice::WriteOnly);
        }
    }
    QFile(root + "/.complete").open(QIODevice::WriteOnly);
}

// Mirrors the files on disk: one header, one volume, then each folder followed by its thousand
// files.
CollectionTree VolumeTree() {
    CollectionTree tree;
    tree.Append(0, BuildHeaderRecord({}));
    tree.Append(1, BuildVolumeRecord("BENCH", {0, 0, 0, 0, 0, kSerial}));
    for (int folder = 0; folder < kFolders; ++folder) {
        tree.Append(2, BuildFolderRecord(FolderName(folder).toStdString(), {}));
        for (int file = 0; file < kFilesPerFolder; ++file) {
            tree.Append(3, BuildFileRecord(FileName(file).toStdString(), {}, {}));
        }
    }
    return tree;
}

}  // namespace

int main() {
    // The folder of the running executable, found through /proc/self/exe.
    const QString folder = QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).path();
    const QString root = folder + "/play-bench-files";
    MakeFiles(root);
    const CollectionTree tree = VolumeTree();
    const QString playlist = folder + "/play-bench.m3u";
    const QString list = folder + "/play-bench-find.txt";

    // Lists the tree with output discarded, so both timed commands start with a warm page cache.
    const auto warm = [&] {
        QProcess find;
        find.setStandardOutputFile(QProcess::nullDevice());
        find.start("find", {root, "-type", "f"});
        find.waitForFinished(-1);
    };
    std::vector<double> finds;
    std::vector<double> plays;
    OneMountVolumes drive({root, "/dev/bench", "ext4"}, {"BENCH", kSerial});
    NoLauncher launcher;
    int readsPerCommand = 0;
    for (int run = 0; run < kRuns; ++run) {
        warm();
        finds.push_back(Seconds([&] {
            QProcess find;
            find.setStandardOutputFile(list);
            find.start("find", {root, "-type", "f"});
            find.waitForFinished(-1);
        }));
        // Reset every run; readsPerCommand keeps the count from the last run.
        drive.reads = 0;
        plays.push_back(Seconds([&] {
            const PreparedPlay play = PreparePlay(tree, {1}, drive, PlayVerb::Play, {}, playlist);
            // A prepare error ends the program with status 1.
            if (!play.error.isEmpty()) std::exit(1);
            LaunchPlay(play, launcher);
        }));
        readsPerCommand = drive.reads;
    }
    const double find = Median(finds);
    const double play = Median(plays);
    std::printf("find -type f > list   %.3f s\n", find);
    std::printf("Play of 100000 files  %.3f s  (%.2f x find; target <= 1.5 x and < 1 s)\n", play, play / find);
    std::printf("volume reads per command: %d (one drive)\n", readsPerCommand);
    return 0;
}
