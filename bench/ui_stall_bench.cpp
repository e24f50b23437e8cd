// How long the window goes without serving its events while long work runs on the million-file
// collection (million.col beside this program; run bench_collection_bench first): opening it,
// a name search and a duplicate search over it, and a report of it, each through the window's
// own commands; then the file tools' windows on files in /dev/shm: a check of 5 000 files, the
// renamer reading a folder of 10 000 files, and the folder tree and the check window's drive
// picker on a drive that never answers. A 10 ms timer on the window thread; the longest gap between two of its ticks is
// the longest stall. Several runs each, the file warmed up before each; target under 100 ms. Last,
// the same timer on an idle window: the stalls that the machine's load alone causes.

#include "OneMountVolumes.h"
#include "SyntheticCollection.h"
#include "ToolFiles.h"

#include "app/CollectionCommands.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "report/ui/ReportProcessWindow.h"
#include "search/ui/FindDialog.h"
#include "tools/ui/CheckDialog.h"
#include "tools/ui/RenamerDialog.h"
#include "widgets/DriveFolderPicker.h"
#include "widgets/FolderTree.h"
#include "widgets/MessageWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr int kRuns = 3;

struct Stall {
    double longest = 0;  // ms between two ticks
    double work = 0;     // ms the whole command took
};

// The longest time between two ticks of a 10 ms timer while `work` runs.
Stall Measure(const std::function<void()>& work) {
    QElapsedTimer sinceTick, total;
    qint64 longest = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    sinceTick.start();
    total.start();
    timer.start(10);
    work();
    return {double(std::max(longest, sinceTick.elapsed())), double(total.elapsed())};
}

// Answers the modal windows of a command from inside its event loop: the Find dialog with the
// page and its terms, then the message that nothing was found.
void AnswerSearch(int page) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, page] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* find = qobject_cast<FindDialog*>(modal)) {
            find->Pages().setCurrentIndex(page);
            find->NameText().setEditText("Midnight Harbor Satellite Ghost");
            find->CompareCheck(0).setChecked(true);
            find->FindButton().click();
        } else if (auto* message = qobject_cast<MessageWindow*>(modal)) {
            message->Button(1)->click();
            poll->deleteLater();
        } else if (auto* result = qobject_cast<QDialog*>(modal); result && result->windowTitle().startsWith("Found")) {
            result->reject();
            poll->deleteLater();
        }
    });
    poll->start(5);
}

// Serves events until done() holds.
void ServeUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    poll.start(5);
    if (!done()) loop.exec();
}

// Serves events for a while.
void Serve(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A drive that never answers, as a hung network mount: reading its volume waits until the end.
class HungDrive final : public VolumeTable {
public:
    explicit HungDrive(Mount mount) : mount_(std::move(mount)) {}
    std::vector<Mount> Mounts() const override { return {mount_}; }
    std::optional<VolumeInformation> ReadVolumeInformation(const Mount&) const override {
        Hang();
        return std::nullopt;
    }
    std::optional<DiskSpace> ReadDiskSpace(const Mount&) const override {
        Hang();
        return std::nullopt;
    }
    void Release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        answered_.notify_all();
    }

private:
    void Hang() const {
        std::unique_lock lock(mutex_);
        answered_.wait(lock, [this] { return released_; });
    }

    Mount mount_;
    mutable std::mutex mutex_;
    mutable std::condition_variable answered_;
    bool released_ = false;
};

// 100 album folders of 50 files each, named as the check tool wants them; false when one cannot
// be written.
bool MakeAlbums(const QString& root, const QByteArray& bytes) {
    QDir(root).removeRecursively();
    for (int album = 1; album <= 100; ++album) {
        const QString folder = QString("%1/Night Owls [Album %2] 1979").arg(root).arg(album, 3, 10, QChar('0'));
        if (!QDir().mkpath(folder)) return false;
        for (int track = 1; track <= 50; ++track) {
            if (!WriteFile(QString("%1/1%2 Night Owls [Song %2].mp3").arg(folder).arg(track, 2, 10, QChar('0')), bytes)) {
                return false;
            }
        }
    }
    return true;
}

void Print(const char* what, const std::vector<Stall>& runs) {
    std::vector<double> stalls, works;
    for (const Stall& run : runs) {
        stalls.push_back(run.longest);
        works.push_back(run.work);
    }
    std::printf("%-42s command %6.0f ms, longest stall %4.0f ms median, %4.0f ms worst of %d (target < 100 ms)\n",
                what, Median(works), Median(stalls), *std::max_element(stalls.begin(), stalls.end()),
                int(runs.size()));
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString path = MillionCollection(argc, argv);
    QTemporaryDir folder;
    MainWindow window(std::make_unique<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat));
    window.show();

    std::vector<Stall> opens;
    for (int run = 0; run < kRuns; ++run) {
        WarmUp(path);
        opens.push_back(Measure([&] { window.Commands().OpenFile(path, true); }));
    }
    Print("open of the million-file collection:", opens);

    std::vector<Stall> names, duplicates;
    for (int run = 0; run < kRuns; ++run) {
        names.push_back(Measure([&] {
            AnswerSearch(FindDialog::NamePage);
            window.Actions().Search1->trigger();
        }));
        duplicates.push_back(Measure([&] {
            AnswerSearch(FindDialog::DuplicatesPage);
            window.Actions().Search1->trigger();
        }));
    }
    Print("name search over it, nothing found:", names);
    Print("duplicates by name over it:", duplicates);

    std::vector<Stall> reports;
    ReportOptions options;
    options.rows = {true, true, true, true};
    options.included.fill(true);
    options.format = ReportFormat::Html;
    for (int run = 0; run < kRuns; ++run) {
        SafeFileWriter target(folder.filePath("report.html"));
        if (!target.Open()) return 1;
        reports.push_back(Measure([&] {
            ReportProcessWindow process(window.CurrentCollection().Tree(), options, path, target, &window);
            process.exec();
        }));
    }
    Print("HTML report of it, every row and column:", reports);

    const QString tools = QStringLiteral("/dev/shm/velmora-stall-bench");
    const QByteArray bytes = MakeTemplate();
    if (bytes.isEmpty() || !MakeAlbums(tools + "/music", bytes) ||
        MakeFolderOfFiles(tools + "/album", bytes, 10000, true).empty()) {
        std::fprintf(stderr, "cannot make the files in %s\n", qPrintable(tools));
        return 1;
    }
    OneMountVolumes drive({tools, "/dev/shm", "tmpfs"}, {"BENCH", 1});
    Settings toolSettings;

    std::vector<Stall> checks;
    for (int run = 0; run < kRuns; ++run) {
        if (run > 0 && !MakeAlbums(tools + "/music", bytes)) return 1;  // every run tags and writes anew
        CheckDialog check(drive, toolSettings, &window);
        check.show();
        check.Picker()->SetFolder(QFile::encodeName(tools + "/music"));
        ServeUntil([&] { return !check.Picker()->IsBusy(); });
        checks.push_back(Measure([&] {
            auto* answer = new QTimer;
            QObject::connect(answer, &QTimer::timeout, [answer] {
                if (auto* question = qobject_cast<MessageWindow*>(QApplication::activeModalWidget())) {
                    question->Button(1)->click();
                    answer->deleteLater();
                }
            });
            answer->start(5);
            check.CheckButton()->click();
        }));
    }
    Print("check of 5 000 files:", checks);

    std::vector<Stall> renamerLoads;
    {
        RenamerDialog renamer(drive, toolSettings, &window, tools + "/rename.jnl", tools + "/vlm.flt");
        renamer.show();
        ServeUntil([&] { return !renamer.IsLoading(); });
        for (int run = 0; run < kRuns; ++run) {
            renamer.LoadFolder({});
            ServeUntil([&] { return !renamer.IsLoading(); });
            renamerLoads.push_back(Measure([&] {
                renamer.LoadFolder(QFile::encodeName(tools + "/album"));
                ServeUntil([&] { return !renamer.IsLoading(); });
            }));
        }
    }
    Print("renamer reading a folder of 10 000 files:", renamerLoads);

    // The drive hangs: its probes never come back while the windows are open, and the windows
    // close without waiting for them.
    HungDrive hung({tools, "nfs-server:/export", "nfs4"});
    std::vector<Stall> hungTrees, hungPickers;
    for (int run = 0; run < kRuns; ++run) {
        hungTrees.push_back(Measure([&] {
            FolderTree tree(hung);
            tree.SetActive(true);
            tree.show();
            Serve(1000);
        }));
        toolSettings.LastEditDir = tools + "/music";
        hungPickers.push_back(Measure([&] {
            CheckDialog check(hung, toolSettings, &window);
            check.show();
            Serve(1000);
        }));
    }
    Print("folder tree, a drive that never answers:", hungTrees);
    Print("check window, a drive that never answers:", hungPickers);
    hung.Release();
    WaitForBackgroundWork(std::chrono::seconds(10));
    QDir(tools).removeRecursively();

    // The same timer on an idle window for as long as a report took: what the machine's load
    // alone costs, to compare the figures above with.
    std::vector<Stall> idle;
    for (int run = 0; run < kRuns; ++run) {
        idle.push_back(Measure([&] {
            QEventLoop loop;
            QTimer::singleShot(int(reports[std::size_t(run)].work), &loop, &QEventLoop::quit);
            loop.exec();
        }));
    }
    Print("idle window, as long as a report:", idle);
    return 0;
}
