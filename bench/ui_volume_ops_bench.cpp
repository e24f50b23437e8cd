// Deleting, merging and sorting volumes from the main window on the synthetic collection of a
// million files (generated beside this program when missing): each command as the user runs it,
// from its start to a refreshed window, wait window steps included (three steps of at least
// 0.2 s each). The questions and the rename dialog after a merge are answered at once. The
// baseline, measured in the same run, is the open command of the same collection. Target: each
// command within 2 s.

#include "SyntheticCollection.h"
#include "app/CollectionCommands.h"
#include "app/MainWindow.h"
#include "app/VolumeCommands.h"
#include "core/Collection.h"
#include "widgets/MessageWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr int kRuns = 5;

// Every other volume, in collection order.
std::vector<Position> HalfTheVolumes(const CollectionTree& tree) {
    std::vector<Position> volumes;
    for (int row = 0; row < tree.ChildCount(0); row += 2) volumes.push_back(tree.Child(0, row));
    return volumes;
}

// Yes or Ok to every message window, Cancel to any other dialog.
void AnswerModalWindows() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* message = qobject_cast<MessageWindow*>(modal)) {
        message->Button(1)->click();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).path();
    const QString path = argc > 1 ? QString(argv[1]) : folder + "/million.col";
    if (!QFileInfo::exists(path)) Generate(path);

    QTemporaryDir settingsFolder;
    MainWindow window(std::make_unique<QSettings>(settingsFolder.filePath("settings.ini"), QSettings::IniFormat));
    window.StartUp();
    window.resize(1200, 800);
    window.show();
    QTimer answers;
    QObject::connect(&answers, &QTimer::timeout, &AnswerModalWindows);
    answers.start(5);

    const auto open = [&] {
        if (!window.Commands().OpenFile(path, true)) std::exit(1);
    };
    const double openFigure = MedianRun(kRuns, path, open);
    // Each command on a freshly opened collection.
    const auto command = [&](const std::function<void()>& run) {
        std::vector<double> runs;
        for (int i = 0; i < kRuns; ++i) {
            WarmUp(path);
            open();
            QApplication::processEvents();
            runs.push_back(Seconds([&] {
                run();
                QApplication::processEvents();
            }));
        }
        return Median(runs);
    };
    VolumeCommands& commands = window.VolumeMaintenance();
    CollectionTree& tree = window.CurrentCollection().Tree();
    const double deleteHalf = command([&] { commands.DeleteChosenVolumes(HalfTheVolumes(tree)); });
    const double mergeHalf = command([&] { commands.MergeChosenVolumes(HalfTheVolumes(tree)); });
    const double sort = command([&] { commands.Sort(); });

    std::printf("collection %s; medians of %d runs, warm page cache\n", qPrintable(path), kRuns);
    std::printf("open command          %.3f s (baseline)\n", openFigure);
    std::printf("delete 50 volumes     %.3f s   ratio to open %.2f   (target: under 2 s)\n", deleteHalf,
                deleteHalf / openFigure);
    std::printf("merge 50 volumes      %.3f s   ratio to open %.2f   (target: under 2 s)\n", mergeHalf,
                mergeHalf / openFigure);
    std::printf("sort everything       %.3f s   ratio to open %.2f   (target: under 2 s)\n", sort, sort / openFigure);
    return 0;
}
