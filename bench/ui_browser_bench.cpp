// The browser of the main window on the million-file collection that bench_collection_bench
// generates (million.col beside this program; run that benchmark first): the time from the open
// command to a filled window, the view tree rebuild, a folder of 100 000 files filled into the
// list, re-sorted by every column, and the status bar for all its rows selected. Each figure is
// the median of several runs with a warm page cache. The baseline, measured in the same run, is
// a plain std::sort of the same 100 000 file names.

#include "app/Browser.h"
#include "app/CollectionCommands.h"
#include "app/FileListModel.h"
#include "app/MainWindow.h"
#include "app/ViewTreeModel.h"
#include "browser/StatusTexts.h"
#include "core/Collection.h"
#include "core/RecordCodec.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace velmora;

constexpr int kRuns = 5;
constexpr int kBigFolderFiles = 100000;

void WarmUp(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    static char buffer[1 << 20];
    while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
    }
    if (fd >= 0) ::close(fd);
}

// Runs the work, then lets the window paint what it shows, as a user would see it.
double Seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e9;
}

double Median(const std::function<void()>& work) {
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) runs.push_back(Seconds(work));
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// A volume whose one folder holds 100 000 files, appended to the open collection.
Position AppendBigFolder(CollectionTree& tree) {
    tree.Append(1, BuildVolumeRecord("BIG\\All", {0, 0, 1, kBigFolderFiles, 45000, 7}));
    const Position folder = tree.Append(2, BuildFolderRecord("Everything", {0, 0, 0, kBigFolderFiles}));
    for (int i = 0; i < kBigFolderFiles; ++i) {
        const int duration = 150 + (i * 7919) % 270;
        const std::string name = "Track " + std::to_string(std::int64_t(i) * 104729 % kBigFolderFiles) + ".mp3";
        tree.Append(3, BuildFileRecord(name, {duration * (16 + i % 15), i % 4 ? duration : -duration, 4410, 1 + i % 2, 1, 3},
                                       {"Title " + std::to_string(i % 977), "Artist " + std::to_string(i % 311),
                                        "Album " + std::to_string(i % 53), std::to_string(1 + i % 20),
                                        std::to_string(1965 + i % 60), ""}));
    }
    return folder;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString path = argc > 1 ? QString(argv[1]) : QFileInfo("/proc/self/exe").canonicalPath() + "/million.col";
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s is missing: run bench_collection_bench first, it generates it\n", qPrintable(path));
        return 1;
    }
    QTemporaryDir settingsFolder;
    MainWindow window(std::make_unique<QSettings>(settingsFolder.filePath("settings.ini"), QSettings::IniFormat));
    window.StartUp();
    window.AppSettings().InfoCol = {1000250, 3010080, 3020080, 3030100, 3040100, 1050100, 1060100,
                                    1070100, 1080100, 1090100, 1100070, 1110070, 1120100};  // every column
    window.CollectionBrowser().RebuildColumns();
    window.resize(1200, 800);
    window.show();
    Browser& browser = window.CollectionBrowser();

    std::vector<double> openRuns;
    for (int i = 0; i < kRuns; ++i) {
        WarmUp(path);
        openRuns.push_back(Seconds([&] { window.Commands().OpenFile(path, true); }));
    }
    std::sort(openRuns.begin(), openRuns.end());
    std::printf("open command to a filled window: %.3f s (target 3 s; includes 3 wait steps of at least 0.2 s)\n",
                openRuns[kRuns / 2]);
    std::printf("view tree rebuild (%d volumes with their folders): %.3f s\n", browser.TreeModel().rowCount(),
                Median([&] { browser.RebuildViewTree(); }));

    CollectionTree& tree = window.CurrentCollection().Tree();
    const Position folder = AppendBigFolder(tree);
    browser.RebuildViewTree();

    QTreeView* view = window.ViewTree();
    const double fill = Median([&] {
        view->setCurrentIndex(browser.TreeModel().index(0, 0));
        view->setCurrentIndex(browser.TreeModel().IndexOf(folder));
    });
    std::printf("a folder of %d files into the list (with the tree selection change): %.3f s (target 0.5 s)\n",
                browser.ListModel().rowCount(), fill);

    std::vector<QString> names;
    for (int row = 0; row < browser.ListModel().rowCount(); ++row) names.push_back(browser.ListModel().Caption(row));
    const double baseline = Median([&] {
        std::vector<QString> copy = names;
        std::sort(copy.begin(), copy.end());
    });
    std::printf("baseline, std::sort of the %zu names: %.3f s\n", names.size(), baseline);
    QHeaderView* header = window.FileList()->horizontalHeader();
    for (int column = 0; column < browser.ListModel().columnCount(); ++column) {
        const double sort = Median([&] { header->sectionClicked(column); });
        std::printf("  re-sort by %-13s %.3f s (%.1f x baseline)\n",
                    qPrintable(browser.ListModel().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() + ':'),
                    sort, sort / baseline);
    }

    // The status bar's texts for every row selected (the focus rule of the selection needs a
    // window manager, which the offscreen platform lacks).
    std::vector<Position> rows;
    for (int row = 0; row < browser.ListModel().rowCount(); ++row) rows.push_back(browser.ListModel().PositionAt(row));
    std::printf("status bar texts for %zu selected rows: %.3f s (target 0.1 s)\n", rows.size(),
                Median([&] { window.SetStatusTexts(SelectionStatusTexts(tree, rows)); }));
    return 0;
}
