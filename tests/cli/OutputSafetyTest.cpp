// What velmora-cli writes reaches its place or is an error: never over the collection it reads,
// never a tag into a file it would break, never a result lost on a full standard output.
#include "core/Messages.h"
#include "support/CliRun.h"
#include "support/MpegStream.h"
#include "support/SampleCollection.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace velmora {
namespace {

using test::Cli;
using test::CliRun;

class OutputSafetyTest : public testing::Test {
protected:
    OutputSafetyTest() {
        collection_ = dir_.filePath("music.col");
        EXPECT_TRUE(test::WriteSampleCollection(collection_));
    }

    QTemporaryDir dir_;
    QString collection_;
};

TEST_F(OutputSafetyTest, NoVerbWritesOverTheCollectionItReads) {
    const QString hardLink = dir_.filePath("same.col");
    ASSERT_EQ(::link(QFile::encodeName(collection_).constData(), QFile::encodeName(hardLink).constData()), 0);
    const test::Bytes before = test::ReadBytes(collection_);
    const QStringList runs[] = {
        {"report", collection_, collection_},
        {"report", collection_, hardLink, "--format", "html"},
        {"playlist", collection_, collection_, "MUSIC\\Rock"},
        {"find", collection_, "Song", "--save", collection_},
        {"cover", dir_.path(), "--pdf", collection_, "--collection", collection_},
    };
    for (const QStringList& arguments : runs) {
        const CliRun run = Cli(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains((MessageText(Msg::OutputIsCollection) + ": ").toUtf8())) << run.err.toStdString();
        EXPECT_EQ(test::ReadBytes(collection_), before) << arguments.join(' ').toStdString();
    }
}

// Results that never reached standard output are no success.
TEST_F(OutputSafetyTest, AFullStandardOutputIsAnError) {
    const QStringList runs[] = {
        {"--help"}, {"--version"}, {"dump", "--help"}, {"dump", collection_},
        {"stats", collection_}, {"find", collection_, "mp3"}, {"report", "--help"},
    };
    for (const QStringList& arguments : runs) {
        QProcess process;
        process.setStandardOutputFile("/dev/full");
        process.start(QFileInfo("/proc/self/exe").canonicalPath() + "/../src/velmora-cli", arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(process.readAllStandardError().contains(": standard output")) << arguments.join(' ').toStdString();
    }
}

// A backslash that would read as an escape is escaped too, so a name with a real tab and one with
// the two characters "\t" print differently, and every line reads back one way.
TEST_F(OutputSafetyTest, FieldsEscapeTheBackslashWhereItWouldReadAsAnEscape) {
    const std::pair<const char*, const char*> names[] = {
        {"a\tb.mp3", "a\\tb.mp3"},         {"a\\tb.mp3", "a\\\\tb.mp3"},   {"d\n.mp3", "d\\x0a.mp3"},
        {"d\\x0a.mp3", "d\\\\x0a.mp3"}, {"e\\\\t.mp3", "e\\\\\\\\t.mp3"}, {"c\\.mp3", "c\\.mp3"},
        {"Pop\\Rock.mp3", "Pop\\Rock.mp3"},
    };
    for (const auto& [name, printed] : names) {
        const QString path = dir_.filePath(name);
        test::WriteBytes(path, test::ReadBytes(test::TestDataPath("mpeg/cbr40_stereo_32k.mp3")));
        const CliRun run = Cli({"tag", "--show", path});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QList<QByteArray> lines = test::ResultLines(run);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0], QFile::encodeName(dir_.path()) + '/' + printed + "\t\t\t\t\t\t");
        EXPECT_EQ(test::UnescapeField(lines[0].split('\t')[0]), QFile::encodeName(path));
    }
    for (const QStringList& help : {QStringList{"--help"}, QStringList{"tag", "--help"}}) {
        EXPECT_TRUE(Cli(help).out.contains("followed by t, x or another backslash) is written \\\\."));
    }
}

// Real encoders' files of every other format keep every byte: an ID3v1 tag behind them would
// break them for their readers.
TEST_F(OutputSafetyTest, TagRefusesFilesOtherThanMpegAudio) {
    const char* const fixtures[] = {"flac_stereo24_48k.flac", "ogg_mono_96k.ogg", "opus_mono8k.opus",
                                    "aac_stereo44k_faststart.m4a", "wavpack_mono8k.wv", "wav_mono8_8k.wav",
                                    "oggflac_mono8k.oga"};
    for (const char* fixture : fixtures) {
        const QString path = dir_.filePath(fixture);
        const test::Bytes original = test::ReadBytes(test::TestDataPath(QString("formats/") + fixture));
        test::WriteBytes(path, original);
        for (const QStringList& arguments : {QStringList{"tag", path, "--title", "x"}, QStringList{"tag", "--remove", path}}) {
            const CliRun run = Cli(arguments);
            EXPECT_EQ(run.exitCode, 1) << fixture;
            EXPECT_TRUE(run.err.contains(QFile::encodeName(path) + " (" + MessageText(Msg::Id3v1OnlyInMpegFiles).toUtf8()))
                << run.err.toStdString();
        }
        EXPECT_EQ(test::ReadBytes(path), original) << fixture;
    }
}

}  // namespace
}  // namespace velmora
