// How long the window goes without serving its events while long work runs on the million-file
// collection (million.col beside this program; run bench_collection_bench first): opening it,
// a name search and a duplicate search over it, and a report of it, each through the window's
// own commands. A 10 ms timer on the window thread; the longest gap between two of its ticks is
// the longest stall. Several runs each, the file warmed up before each; target under 100 ms. Last,
// the same timer on an idle window: the stalls that the machine's load alone causes.

#include "SyntheticCollection.h"

#include "app/CollectionCommands.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "report/ui/ReportProcessWindow.h"
#include "search/ui/FindDialog.h"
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
#include <functional>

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
