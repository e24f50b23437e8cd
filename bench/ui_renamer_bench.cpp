// The file renamer's window loading a folder of 10 000 tagged MPEG files on tmpfs (read on its
// thread, the list, its wait window and the first paint of the view) against reading the same
// tags without a window (the renamer's engine loading the folder), alternating, medians of
// several runs in one run.
// Target: the window within 1.3× the engine plus 0.3 s. The files are under
// $VELMORA_TOOLS_BENCH_DIR (default /dev/shm/velmora-renamer-bench).

#include "OneMountVolumes.h"
#include "SyntheticCollection.h"
#include "ToolFiles.h"
#include "tools/FolderRenamer.h"
#include "tools/ui/RenamerDialog.h"

#include <QApplication>
#include <QTableView>

#include <cstdio>

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr int kRuns = 7;
constexpr int kFolderFiles = 10000;

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray configured = qgetenv("VELMORA_TOOLS_BENCH_DIR");
    const QString root = configured.isEmpty() ? QStringLiteral("/dev/shm/velmora-renamer-bench") : QString(configured);
    const QString folder = root + "/album";
    const QByteArray bytes = MakeTemplate();
    if (bytes.isEmpty() || MakeFolderOfFiles(folder, bytes, kFolderFiles, true).empty()) {
        std::fprintf(stderr, "cannot make the files in %s\n", qPrintable(folder));
        return 1;
    }
    const QString journalPath = root + "/rename.jnl", filterPath = root + "/vlm.flt";
    OneMountVolumes drive({root, "/dev/sdb1", "ext4"}, {"BENCH", 1234});
    Settings settings;
    RenamerDialog dialog(drive, settings, nullptr, journalPath, filterPath);
    dialog.show();
    QApplication::processEvents();

    RenameJournal journal(journalPath);
    FolderRenamer engine(journal, settings.PreferTag);
    bool failed = false;
    const auto readTags = [&] { failed |= engine.Load(Encoded(folder)) != 0 || engine.Entries().size() != kFolderFiles; };
    const auto showFolder = [&](const QByteArray& path) {
        dialog.LoadFolder(path);
        while (dialog.IsLoading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();  // the list laid out and painted
    };
    const auto loadWindow = [&] {
        showFolder(Encoded(folder));
        failed |= dialog.List()->model()->rowCount() != kFolderFiles;
    };
    const auto unloadWindow = [&] { showFolder({}); };
    std::vector<double> engineRuns, windowRuns;
    for (int run = -1; run < kRuns; ++run) {  // run -1 warms the cache and both code paths
        const double engineSeconds = Seconds(readTags);
        unloadWindow();
        const double windowSeconds = Seconds(loadWindow);
        if (run < 0) continue;
        engineRuns.push_back(engineSeconds);
        windowRuns.push_back(windowSeconds);
    }
    QDir(root).removeRecursively();
    if (failed) {
        std::fprintf(stderr, "a load did not list the %d files\n", kFolderFiles);
        return 1;
    }
    const double engineMedian = Median(engineRuns), windowMedian = Median(windowRuns);
    std::printf("files in %s; medians of %d runs each, engine and window alternating\n", qPrintable(folder), kRuns);
    std::printf("renamer window loading %d files   %.3f s   engine alone %.3f s   ratio %.2f   "
                "(target: within 1.3× + 0.3 s = %.3f s)\n",
                kFolderFiles, windowMedian, engineMedian, windowMedian / engineMedian, engineMedian * 1.3 + 0.3);
    return 0;
}
