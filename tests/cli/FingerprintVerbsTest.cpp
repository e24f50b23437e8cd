// velmora-cli scan --fingerprint, duplicates --audio and stats on real encoder output.
#include "support/CliRun.h"
#include "support/EncodedRecordings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::Cli;
using test::CliRun;

// Each test gets its own temporary folder. collection is derived from dir, so dir must stay
// declared before it, because members initialise in declaration order. source is the shared folder
// of encoded recordings, which is scanned where it lies.
class FingerprintVerbsTest : public testing::Test {
protected:
    void SetUp() override {
        // Missing recordings fail the test rather than skip it, and the message is the reason the
        // recordings give.
        if (!test::EncodedRecordings::Get().Ready()) FAIL() << test::EncodedRecordings::Get().Why().toStdString();
    }
    static QList<QByteArray> Lines(const QByteArray& text) {
        // Splitting "a\nb\n" gives a, b and an empty last piece, which removeLast drops. The text
        // must therefore end in a newline, or its last real line is lost. Empty text yields an
        // empty list.
        QList<QByteArray> lines = text.split('\n');
        lines.removeLast();
        return lines;
    }

    QTemporaryDir dir;
    const QString collection = dir.filePath("music.col");
    const QString source = test::EncodedRecordings::Get().Folder();
};

TEST_F(FingerprintVerbsTest, ScanTakesFingerprintsThatDuplicatesGroup) {
    const CliRun scan = Cli({"scan", collection, source, "--name", "Desk", "--fingerprint"});
    ASSERT_EQ(scan.exitCode, 0) << scan.err.toStdString();
    // Eight recordings are fingerprinted and one fails. The failing file is named on standard
    // error.
    EXPECT_TRUE(scan.out.contains("fingerprints: 8 taken, 0 kept, 1 failed\n")) << scan.out.toStdString();
    EXPECT_TRUE(scan.err.contains("damaged.ogg")) << scan.err.toStdString();
    // All fingerprints land in one .vfp file in the folder named after the collection plus
    // .fingerprints.
    EXPECT_EQ(QDir(collection + ".fingerprints").entryList({"*.vfp"}).size(), 1);

    const CliRun audio = Cli({"duplicates", collection, "--audio"});
    ASSERT_EQ(audio.exitCode, 0) << audio.err.toStdString();
    const QList<QByteArray> lines = Lines(audio.out);
    // Eight lines: the Found line, one group line announcing six members, then the six members
    // checked below.
    ASSERT_EQ(lines.size(), 8) << audio.out.toStdString();
    EXPECT_EQ(lines[0], "Found: Duplicates: 6");
    EXPECT_TRUE(lines[1].startsWith("group\t6\t")) << lines[1].toStdString();
    // Each member names its volume, where its drive is mounted, and its type.
    for (const QByteArray& member : lines.mid(2)) {
        // Each member holds a tab, the volume name Desk and a backslash, then the source folder
        // after an opening parenthesis.
        EXPECT_TRUE(member.contains("\tDesk\\") && member.contains(" (" + QFile::encodeName(source))) << member.toStdString();
    }
    EXPECT_TRUE(audio.out.contains("\tOgg Vorbis\t")) << audio.out.toStdString();

    const CliRun exact = Cli({"duplicates", collection, "--audio", "--threshold", "1.0"});
    ASSERT_EQ(exact.exitCode, 0);
    // At threshold 1.0 only four lines remain, and one of them holds "Other name".
    EXPECT_EQ(Lines(exact.out).size(), 4);
    EXPECT_TRUE(exact.out.contains("Other name")) << exact.out.toStdString();

    const CliRun again = Cli({"scan", collection, source, "--update", "--fingerprint"});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // With --update the eight fingerprints are kept, not retaken, and the damaged file fails
    // again.
    EXPECT_TRUE(again.out.contains("fingerprints: 0 taken, 8 kept, 1 failed\n")) << again.out.toStdString();

    const CliRun stats = Cli({"stats", collection});
    ASSERT_EQ(stats.exitCode, 0);
    // The one file that failed is what stats counts as not fingerprinted.
    EXPECT_TRUE(stats.out.contains("\nNot fingerprinted\t1 File(s)\n")) << stats.out.toStdString();
}

TEST_F(FingerprintVerbsTest, AudioDuplicatesNeedACollectionAndAThresholdWithinRange) {
    ASSERT_EQ(Cli({"scan", collection, source}).exitCode, 0);
    // Without fingerprints nothing sounds the same.
    EXPECT_EQ(Cli({"duplicates", collection, "--audio"}).exitCode, 3);
    // Each of these exits 2: a threshold above 1.0, a threshold that is no number, and --drive
    // combined with --audio. Exit 3 above meant that nothing was found.
    for (const QStringList& arguments : {QStringList{"--audio", "--threshold", "1.5"},
                                         QStringList{"--audio", "--threshold", "x"},
                                         QStringList{"--audio", "--drive", source}}) {
        EXPECT_EQ(Cli(QStringList{"duplicates", collection} + arguments).exitCode, 2) << arguments.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace velmora
