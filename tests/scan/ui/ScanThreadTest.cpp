// TScanThread: the scan as a background job, its three lines and its outcome delivered on the
// window thread, and a stop request.
#include "core/CollectionHeader.h"
#include "scan/ScanThread.h"
#include "support/FakeVolumeTable.h"
#include "support/ScanFakes.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <optional>
#include <unistd.h>

namespace velmora {
namespace {

// What the job reports back: each distinct file line in order, the final outcome, and whether the
// end callback ran on the window thread.
struct Received {
    QStringList file;
    std::optional<ScanOutcome> outcome;
    bool endedOnWindowThread = false;
};

}  // namespace

class ScanThreadTest : public QObject {
    Q_OBJECT
public:
    // A drive labelled DISC with serial 77 is mounted at root_. Below it, 6 folders of 10 files
    // give the 60 files both tests count.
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
        BackgroundJob job;
        Received received;
        Start(job, TScanThread(volumes_, request, test::FakeAnalysers([](const QByteArray&) { ::usleep(2000); })),
              received);
        // Events are served for up to 60 s until the end callback has stored an outcome.
        QTRY_VERIFY_WITH_TIMEOUT(received.outcome, 60000);

        QVERIFY(received.endedOnWindowThread);
        QCOMPARE(job.Line(TScanThread::kVolumeLine), QString("Volume: DISC\\src"));
        QCOMPARE(job.Line(TScanThread::kDirectoryLine), "Directory: " + QFile::decodeName(root_) + "/src");
        QCOMPARE(job.Line(TScanThread::kFileLine), QStringLiteral("File: "));
        QVERIFY(received.file.size() > 1);  // lines while it ran, not only at the end
        // The scan never changes the collection: the window's thread puts the volume in.
        QCOMPARE(tree.Count(), 1);
        QCOMPARE(received.outcome->files, 60);
        QCOMPARE(AddScannedVolume(tree, request, *received.outcome), 1);
        // The header plus the new volume, its 6 folders and its 60 files: 1 + 1 + 6 + 60 = 68
        // nodes.
        QCOMPARE(tree.Count(), 1 + 1 + 6 + 60);
    }

    void AStopRequestEndsTheScanWithNothingBuilt() {
        CollectionTree tree;
        tree.Append(0, NewHeader(1));
        const std::string header(tree.Text(0));
        ScanRequest request;
        request.source = root_ + "/src";
        // With two workers and 20 ms per file, the stop arrives well before all 60 files are
        // analysed.
        request.workers = 2;
        std::atomic<int> analysed = 0;
        BackgroundJob job;
        Received received;
        Start(job, TScanThread(volumes_, request, test::FakeAnalysers([&](const QByteArray&) {
                                   ++analysed;
                                   ::usleep(20000);
                               })),
              received);
        QTRY_VERIFY_WITH_TIMEOUT(!received.file.isEmpty(), 60000);
        job.RequestStop();
        QTRY_VERIFY_WITH_TIMEOUT(received.outcome, 60000);

        QVERIFY(received.outcome->stopped);
        QVERIFY(analysed < 60);
        // A stopped outcome adds nothing: AddScannedVolume gives kNoPosition and the header text
        // stays the same.
        QCOMPARE(AddScannedVolume(tree, request, *received.outcome), kNoPosition);
        QCOMPARE(tree.Count(), 1);
        QCOMPARE(tree.Text(0), std::string_view(header));
    }

private:
    static void Start(BackgroundJob& job, TScanThread scan, Received& received) {
        // Connected with the job as context, so the lambda runs on the job's thread. A file line
        // is recorded only when it differs from the last one recorded.
        QObject::connect(&job, &BackgroundJob::ProgressChanged, &job, [&job, &received] {
            const QString file = job.Line(TScanThread::kFileLine);
            if (received.file.isEmpty() || received.file.last() != file) received.file.append(file);
        });
        // The window thread is captured before the start so the end callback can compare its own
        // thread with it.
        QThread* window = QThread::currentThread();
        job.Start(std::move(scan), [&received, window](ScanOutcome outcome) {
            received.endedOnWindowThread = QThread::currentThread() == window;
            received.outcome = std::move(outcome);
        });
    }

    QTemporaryDir dir_;
    // Declared after dir_ so it is initialised from an existing folder. The canonical path puts
    // the drive table entry and the sources built from root_ in the same form.
    const QByteArray root_ = QFile::encodeName(QFileInfo(dir_.path()).canonicalFilePath());
    test::FakeVolumeTable volumes_;
};

}  // namespace velmora

QTEST_GUILESS_MAIN(velmora::ScanThreadTest)
#include "ScanThreadTest.moc"
