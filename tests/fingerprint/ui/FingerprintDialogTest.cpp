// The fingerprinting window offscreen, on real encoder output: the bar and the file line follow
// the pass, Cancel closes the window at once and the fingerprints taken so far are still written,
// a file that cannot be decoded is named in the message that follows, and the window thread
// serves its events all along.
#include "fingerprint/FingerprintStore.h"
#include "fingerprint/ui/FingerprintDialog.h"
#include "platform/BackgroundJob.h"
#include "support/CollectionBuilder.h"
#include "support/EncodedRecordings.h"
#include "support/Heartbeat.h"
#include "support/ModalAnswers.h"
#include "support/WindowTests.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

const test::EncodedRecordings& Recordings() { return test::EncodedRecordings::Get(); }

// The fingerprints the store at `path` holds, by path below the source.
QStringList StoredPaths(const QString& path) {
    FingerprintStoreReader reader;
    QStringList paths;
    if (reader.Open(path) != FingerprintStoreReader::Result::kRead) return paths;
    reader.ForEachEntry([&](std::uint32_t, const StoredEntry&, std::string_view name) {
        paths << QString::fromUtf8(name.data(), qsizetype(name.size()));
    });
    return paths;
}

}  // namespace

class FingerprintDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(Recordings().Ready(), qPrintable(Recordings().Why())); }
    // A cancelled pass goes on writing after its window closed: it ends before the next test.
    void cleanup() { QVERIFY(WaitForBackgroundWork(std::chrono::seconds(60))); }

    // Hundreds of files (links to one recording): the bar moves while the window answers, and
    // Cancel ends the pass early yet keeps every fingerprint taken before it.
    void CancelKeepsTheFingerprintsTakenSoFar() {
        constexpr int kFiles = 400;
        const QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("music/album")));
        std::vector<std::string> paths;
        const QByteArray song = QFile::encodeName(Recordings().Path("song/song-128.mp3"));
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = QStringLiteral("album/track %1.mp3").arg(i, 3, 10, QChar('0')).toStdString();
            QCOMPARE(::link(song.constData(), QFile::encodeName(dir.filePath("music/" + QString::fromStdString(path))).constData()), 0);
            paths.push_back(path);
        }
        const QString store = dir.filePath("music.vfp");
        FingerprintRequest request{QFile::encodeName(dir.filePath("music")), {1, "MUSIC", ""}, store, 2};

        const test::Heartbeat heartbeat;
        FingerprintDialog dialog("MUSIC", paths, request);
        dialog.show();
        QTRY_VERIFY(dialog.Bar().value() > 0);
        const int shown = dialog.Bar().value();
        QCOMPARE(dialog.Bar().maximum(), kFiles);
        QVERIFY2(shown < kFiles / 2, "the pass ended before it could be cancelled");
        QVERIFY2(dialog.FileLine().startsWith("File: album/track "), qPrintable(dialog.FileLine()));
        QTRY_VERIFY(dialog.Bar().value() > shown);

        const int beforeCancel = dialog.Bar().value();
        auto* cancel = dialog.findChild<QPushButton*>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QString("&Cancel"));  // Alt+C cancels
        cancel->click();
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.Summary());
        QVERIFY2(heartbeat.Served(), heartbeat.Report());

        QVERIFY(WaitForBackgroundWork(std::chrono::seconds(60)));
        const QStringList stored = StoredPaths(store);
        QVERIFY2(stored.size() >= beforeCancel && stored.size() < kFiles,
                 qPrintable(QString("%1 stored, %2 shown before Cancel").arg(stored.size()).arg(beforeCancel)));
        QVERIFY(stored.contains("album/track 000.mp3"));
    }

    // A volume of encodings and a damaged file: the pass ends on its own, the damaged file is named
    // with its path in a warning, and every other file has its fingerprint.
    void AnUndecodableFileIsNamedInTheSummary() {
        CollectionTree tree = test::HeaderOnlyTree();
        const Position volume = test::AppendVolume(tree, "MUSIC");
        test::AppendFolder(tree, 2, "other");
        for (const char* name : {"damaged.ogg", "other.mp3", "silence.mp3"}) test::AppendFile(tree, 3, name);
        test::AppendFolder(tree, 2, "song");
        for (const char* name : {"song-128.mp3", "song.flac", "song.opus"}) test::AppendFile(tree, 3, name);
        const QTemporaryDir dir;
        const QString store = dir.filePath("music.vfp");
        const FingerprintRequest request{QFile::encodeName(Recordings().Folder()), {1, "MUSIC", ""}, store, 2};

        const test::Heartbeat heartbeat;
        const auto warning = test::AnswerNextMessage(1);
        TakeFingerprints(tree, volume, request, nullptr);
        QVERIFY2(heartbeat.Served(), heartbeat.Report());
        QVERIFY(warning->shown);
        QCOMPARE(warning->caption, QString("Warning"));
        const QString text = QString(warning->text).remove(u'\n');
        QVERIFY2(text.contains(Recordings().Path("other/damaged.ogg")), qPrintable(warning->text));
        QVERIFY2(text.count(Recordings().Folder()) == 1, qPrintable(warning->text));
        QStringList stored = StoredPaths(store);
        stored.sort();
        QCOMPARE(stored, QStringList({"other/other.mp3", "other/silence.mp3", "song/song-128.mp3", "song/song.flac",
                                      "song/song.opus"}));
    }
};

VELMORA_WINDOW_TEST(FingerprintDialogTest)
#include "FingerprintDialogTest.moc"
