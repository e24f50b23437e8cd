// TScanThread: the scan on its own thread, progress texts and the end delivered on the window
// thread, progress at most every 50 ms, and a stop request.
#include "core/CollectionHeader.h"
#include "scan/ScanThread.h"
#include "support/FakeVolumeTable.h"
#include "support/ScanFakes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <unistd.h>

namespace velmora {
namespace {

struct Received {
    QStringList volume, directory, file;
    bool allOnWindowThread = true;
    bool ended = false;
    bool endedOnWindowThread = false;
};

}  // namespace

class ScanThreadTest : public QObject {
    Q_OBJECT
public:
    ScanThreadTest() {
        volumes_.Add({"/", "/dev/root", "ext4"}, VolumeInformation{"host", 1});
        volumes_.Add({QFile::decodeName(root_), "/dev/sdz1", "ext4"}, VolumeInformation{"DISC", 77});
        for (int folder = 0; folder < 6; ++folder) {
            for (int file = 0; file < 10; ++file) {
                test::WriteFakeAudio(
                    root_ + "/src/f" + QByteArray::number(folder) + "/" + QByteArray::number(file) + ".mp3",
                    "5");
            }
        }
    }

private slots:
    void ProgressAndTheEndReachTheWindowThread() {
        CollectionTree tree;
        tree.Append(0, NewHeader(1));
        ScanRequest request;
        request.source = root_ + "/src";
        request.today = 2;
        TScanThread thread(volumes_, request, test::FakeAnalysers([](const QByteArray&) { ::usleep(2000); }));
        Received received;
        Connect(thread, received);
        QElapsedTimer clock;
        clock.start();
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(received.ended, 60000);
        const qint64 elapsed = clock.elapsed();

        QVERIFY(received.allOnWindowThread);
        QVERIFY(received.endedOnWindowThread);
        QVERIFY(thread.wait(60000));
        QCOMPARE(received.volume, QStringList{"Volume: DISC\\src"});
        QCOMPARE(received.directory.last(), "Directory: " + QFile::decodeName(root_) + "/src");
        QCOMPARE(received.file.last(), QStringLiteral("File: "));
        // One batch of texts at most every 50 ms, and the last texts at the end.
        QVERIFY2(received.file.size() <= elapsed / 50 + 2,
                 qPrintable(QString("%1 file texts in %2 ms").arg(received.file.size()).arg(elapsed)));
        // The scan never changes the collection: the window's thread puts the volume in.
        QCOMPARE(tree.Count(), 1);
        ScanOutcome outcome = thread.TakeOutcome();
        QCOMPARE(outcome.files, 60);
        QCOMPARE(AddScannedVolume(tree, request, outcome), 1);
        QCOMPARE(tree.Count(), 1 + 1 + 6 + 60);
    }

    void AStopRequestEndsTheScanWithNothingBuilt() {
        CollectionTree tree;
        tree.Append(0, NewHeader(1));
        const std::string header(tree.Text(0));
        ScanRequest request;
        request.source = root_ + "/src";
        request.workers = 2;
        std::atomic<int> analysed = 0;
        TScanThread thread(volumes_, request, test::FakeAnalysers([&](const QByteArray&) {
                               ++analysed;
                               ::usleep(20000);
                           }));
        Received received;
        Connect(thread, received);
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(!received.file.isEmpty(), 60000);
        thread.RequestStop();
        QTRY_VERIFY_WITH_TIMEOUT(received.ended, 60000);
        QVERIFY(thread.wait(60000));

        ScanOutcome outcome = thread.TakeOutcome();
        QVERIFY(outcome.stopped);
        QVERIFY(analysed < 60);
        QCOMPARE(AddScannedVolume(tree, request, outcome), kNoPosition);
        QCOMPARE(tree.Count(), 1);
        QCOMPARE(tree.Text(0), std::string_view(header));
    }

private:
    static void Connect(TScanThread& thread, Received& received) {
        QThread* window = QThread::currentThread();
        const auto record = [&received, window](QStringList& list) {
            return [&received, &list, window](const QString& text) {
                received.allOnWindowThread = received.allOnWindowThread && QThread::currentThread() == window;
                list.append(text);
            };
        };
        QObject::connect(&thread, &TScanThread::VolumeText, qApp, record(received.volume));
        QObject::connect(&thread, &TScanThread::DirectoryText, qApp, record(received.directory));
        QObject::connect(&thread, &TScanThread::FileText, qApp, record(received.file));
        QObject::connect(&thread, &QThread::finished, qApp, [&received, window] {
            received.ended = true;
            received.endedOnWindowThread = QThread::currentThread() == window;
        });
    }

    QTemporaryDir dir_;
    const QByteArray root_ = QFile::encodeName(QFileInfo(dir_.path()).canonicalFilePath());
    test::FakeVolumeTable volumes_;
};

}  // namespace velmora

QTEST_GUILESS_MAIN(velmora::ScanThreadTest)
#include "ScanThreadTest.moc"
