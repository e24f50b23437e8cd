// Adding the 20 000-file tree of ScanBenchTree.h as a volume from the main window (Edit > Add,
// the source dialog confirmed at once) against `velmora-cli scan` of the same folder into a new
// collection file, measured in the same run, interleaved, with a warm page cache. Prints the
// median of the whole command, of the scan alone (while the scan dialog is shown), and of what
// comes before it (the source dialog) and after it (the wait window's two steps of at least
// 200 ms each, the view tree rebuilt).

#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "core/Collection.h"
#include "scan/ui/ScanDialog.h"
#include "scan/ui/SourceDialog.h"
#include "ScanBenchTree.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr int kRuns = 3;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Times how long the scan dialog is shown.
class ScanDialogTimer : public QObject {
public:
    double seconds = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (qobject_cast<ScanDialog*>(watched)) {
            if (event->type() == QEvent::Show) clock_.start();
            if (event->type() == QEvent::Hide && clock_.isValid()) seconds = double(clock_.nsecsElapsed()) / 1e9;
        }
        return false;
    }

private:
    QElapsedTimer clock_;
};

// Confirms the source dialog as soon as it is up.
void ConfirmSourceDialog() {
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<SourceDialog*>(QApplication::activeModalWidget());
        if (!dialog) return ConfirmSourceDialog();
        dialog->findChild<QDialogButtonBox*>()->buttons().first()->click();
    });
}

struct WindowRun {
    double command, scan;
    int volumes;
};


WindowRun AddFromWindow(const QString& root, const QTemporaryDir& work, ScanDialogTimer& timer) {
    MainWindow window(std::make_unique<QSettings>(work.filePath("settings.ini"), QSettings::IniFormat));
    window.StartUp();
    window.show();
    QApplication::processEvents();
    window.AppSettings().LastAddDir = root;
    ConfirmSourceDialog();
    QElapsedTimer clock;
    clock.start();
    window.Actions().Add1->trigger();
    QApplication::processEvents();
    const double command = double(clock.nsecsElapsed()) / 1e9;
    const int volumes = window.CurrentCollection().Tree().ChildCount(0);
    window.CurrentCollection().New();  // no save prompt on close
    return {command, timer.seconds, volumes};
}

double ScanWithCli(const QString& root, const QTemporaryDir& work) {
    const QString collection = work.filePath("cli.col");
    QFile::remove(collection);
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", work.filePath("config"));
    cli.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    cli.start(QStringLiteral(VELMORA_CLI), {"scan", collection, root});
    if (!cli.waitForFinished(600000) || cli.exitCode() != 0) {
        std::fprintf(stderr, "velmora-cli failed: %s\n", cli.readAllStandardError().constData());
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString root = ScanBenchTreeRoot();
    if (!BuildTree(root)) {
        std::fprintf(stderr, "cannot build the tree in %s\n", qPrintable(root));
        return 1;
    }
    QTemporaryDir work;
    ScanDialogTimer timer;
    app.installEventFilter(&timer);

    ScanWithCli(root, work);  // warm the page cache
    std::vector<double> cli, command, scan, around;
    for (int run = 0; run < kRuns; ++run) {
        cli.push_back(ScanWithCli(root, work));
        const WindowRun window = AddFromWindow(root, work, timer);
        if (window.volumes != 1) {
            std::fprintf(stderr, "the window added %d volumes\n", window.volumes);
            return 1;
        }
        command.push_back(window.command);
        scan.push_back(window.scan);
        around.push_back(window.command - window.scan);
    }
    const double cliMedian = Median(cli);
    std::printf("%d files, warm page cache, median of %d runs, interleaved\n", kFiles, kRuns);
    std::printf("  velmora-cli scan (new collection file) %7.3f s\n", cliMedian);
    std::printf("  Add from the window, whole command     %7.3f s  %.2f of the cli\n", Median(command),
                Median(command) / cliMedian);
    std::printf("  Add from the window, scan dialog shown %7.3f s  %.2f of the cli (target at most 1.10)\n",
                Median(scan), Median(scan) / cliMedian);
    std::printf("  Add from the window, around the scan   %7.3f s  (source dialog, wait window, view tree)\n",
                Median(around));
    return 0;
}
