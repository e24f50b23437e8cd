// The search box of the main window on the million-file collection that bench_collection_bench
// benchmarks share (million.col beside this program, made when missing): typing queries key by key as a user does, the
// time from each keystroke to the filled list, and the longest the window went without serving
// its events meanwhile, beside the longest the window thread spent on one event in processor time
// (what the window itself costs, whatever the machine's load). Each query is typed several times;
// the figures are medians and maxima. Last, the same watch over an idle window for as long: the
// stalls that the machine's load alone causes.

#include "SyntheticCollection.h"

#include "app/CollectionCommands.h"
#include "app/InstantSearchCommands.h"
#include "app/MainWindow.h"
#include "search/ui/InstantResultsModel.h"
#include "search/ui/InstantSearchBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

using namespace velmora;

constexpr int kRuns = 3;

// A key as the keyboard gives it to the focused field.
void Press(QWidget* target, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// The longest gap between two turns of the event loop while it runs.
class StallWatch : public QObject {
public:
    StallWatch() {
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] {
            longest_ = std::max(longest_, since_.restart());
        });
        since_.start();
        timer_.start();
    }
    qint64 TakeLongest() {
        const qint64 longest = longest_;
        longest_ = 0;
        since_.restart();
        return longest;
    }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The longest processor time the window thread spent handling one event from its loop.
class EventClockApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth_;
            return handled;
        }
        const double start = ThreadCpuMs();
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        longest_ = std::max(longest_, ThreadCpuMs() - start);
        return handled;
    }
    double TakeLongest() { return std::exchange(longest_, 0.0); }

private:
    int depth_ = 0;
    double longest_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    EventClockApplication app(argc, argv);
    const QString path = bench::MillionCollection(argc, argv);
    QTemporaryDir settingsFolder;
    MainWindow window(std::make_unique<QSettings>(settingsFolder.filePath("settings.ini"), QSettings::IniFormat));
    window.StartUp();
    window.resize(1200, 800);
    window.show();
    window.Commands().OpenFile(path, true);
    InstantSearchCommands& search = window.InstantSearch();
    QLineEdit* field = search.Box().lineEdit();

    QElapsedTimer indexTimer;
    indexTimer.start();
    search.Box().setFocus();
    Press(field, Qt::Key_X, "x");  // the first search waits for the index the open started
    while (!search.ShowsResults()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    std::printf("first keystroke after the open to its rows (the index built meanwhile): %lld ms\n",
                indexTimer.elapsed());
    Press(field, Qt::Key_Escape);

    StallWatch stalls;
    const char* const queries[] = {"midnight love", "artist:wolves year:1990..1999", "harbor | ghost -vbr:yes",
                                   "year:1965..1982"};
    std::printf("\n%-32s %8s %22s %18s %16s\n", "query typed key by key", "rows", "keystroke to rows, ms",
                "longest stall, ms", "one event, CPU ms");
    QElapsedTimer typing;
    typing.start();
    for (const char* query : queries) {
        std::vector<double> perKey;
        qint64 longestStall = 0;
        double longestEvent = 0;
        int rows = 0;
        for (int run = 0; run < kRuns; ++run) {
            search.Box().setFocus();
            stalls.TakeLongest();
            app.TakeLongest();
            for (const char* c = query; *c; ++c) {
                QElapsedTimer key;
                key.start();
                bool searched = false;
                const QMetaObject::Connection done =
                    QObject::connect(&search, &InstantSearchCommands::Searched, [&] { searched = true; });
                Press(field, 0, QString(QChar(*c)));
                while (!searched) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                perKey.push_back(double(key.nsecsElapsed()) / 1e6);
                QObject::disconnect(done);
            }
            longestStall = std::max(longestStall, stalls.TakeLongest());
            longestEvent = std::max(longestEvent, app.TakeLongest());
            rows = int(search.Results().Rows().size());
            Press(field, Qt::Key_Escape);
        }
        std::sort(perKey.begin(), perKey.end());
        std::printf("%-32s %8d   median %5.1f, max %6.1f %18lld %16.1f\n", query, rows, perKey[perKey.size() / 2],
                    perKey.back(), longestStall, longestEvent);
    }
    const qint64 typed = typing.elapsed();
    stalls.TakeLongest();
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < typed) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::printf("%-32s %8s %22s %18lld\n", "idle window, as long as the typing", "", "", stalls.TakeLongest());
    std::printf("(limits: 30 ms from a keystroke to its rows, 10 ms for a narrowing one, no stall over 50 ms)\n");
    return 0;
}
