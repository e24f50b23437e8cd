// velmora-cli analyse: one line per file with the record a scan would store.
#include "support/CliRun.h"
#include "support/ScratchDir.h"
#include "support/TestData.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::Cli;
using test::CliRun;
using test::TestDataPath;

TEST(AnalyseVerbTest, OneLinePerFileWithTheOptionsOfTheScan) {
    const QString tagged = TestDataPath("mpeg/id3v2_picture.mp3");  // ID3v1 title "Pictured v1", ID3v2 "Pictured"
    const QString ogg = TestDataPath("formats/ogg_comments_mono22k.ogg");
    // With --prefer-tag 2 the ID3v2 title "Pictured" wins over the ID3v1 one.
    const CliRun run = Cli({"analyse", "--prefer-tag", "2", "--guessed-encoder", tagged, ogg});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QByteArray> lines = test::OutputLines(run);
    ASSERT_EQ(lines.size(), 3);
    // The first line names the columns: the path, six numbers and six texts, separated by tabs.
    EXPECT_EQ(lines[0], "path\tN1\tN2\tN3\tN4\tN5\tN6\tT1\tT2\tT3\tT4\tT5\tT6");
    const QList<QByteArray> mp3 = lines[1].split('\t');
    ASSERT_EQ(mp3.size(), 13);
    EXPECT_EQ(mp3[0], QFile::encodeName(tagged));
    EXPECT_EQ(mp3.mid(1, 6), (QList<QByteArray>{"32", "3", "4410", "2", "1", "3"}));
    EXPECT_EQ(mp3[7], "Pictured");
    // The Ogg file's duration comes out as -3, the negative form the browser shows as VBR. Texts
    // are written as UTF-8.
    EXPECT_EQ(lines[2], QFile::encodeName(ogg) + "\t6\t-3\t2205\t4\t20\t20\tCafé ✓\tOgg Band\tOgg Album\t3\t2001\tOgg Vorbis");
}

TEST(AnalyseVerbTest, SkippedFilesAndPathsWithTabs) {
    const test::ScratchDir dir;
    // A tab in the name and 3000 bytes of noise: the file still gets a line, with size 2 (3000 /
    // 1024 without the fraction) and every other field zero or empty. The text file is reported as
    // skipped.
    const QString noise = dir.Write("tab\there.mp3", std::string(3000, 'x'));
    const QString text = dir.Write("notes.txt", "text");
    const CliRun kept = Cli({"analyse", noise, text});
    ASSERT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    // A tab in the path is written as backslash-t, so it cannot be taken for a field separator.
    EXPECT_EQ(test::ResultLines(kept), (QList<QByteArray>{QFile::encodeName(dir.Path("tab\\there.mp3")) +
                                                               "\t2\t0\t0\t0\t0\t0\t\t\t\t\t\t",
                                                           QFile::encodeName(text) + "\tskipped"}));
    // With --valid-only the noise file is skipped too. "--" ends the options, so the next argument
    // is read as a path.
    const CliRun valid = Cli({"analyse", "--valid-only", "--", noise});
    EXPECT_EQ(test::ResultLines(valid), QList<QByteArray>{QFile::encodeName(dir.Path("tab\\there.mp3")) + "\tskipped"});
}

TEST(AnalyseVerbTest, ErrorsAndUsage) {
    const test::ScratchDir dir;
    const CliRun missing = Cli({"analyse", dir.Path("missing.mp3"), TestDataPath("formats/wav_mono8_8k.wav")});
    // A missing file makes the exit code 1 and is named on stderr, yet the WAV file after it is
    // still analysed and printed.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("missing.mp3")) << missing.err.toStdString();
    EXPECT_TRUE(missing.out.endsWith("\t5\t1\t800\t4\t9\t8\t\t\t\t\t\t\n")) << missing.out.toStdString();
    // Usage errors exit with 2: no file at all, --prefer-tag 3, and an unknown option.
    for (const QStringList& arguments : {QStringList{"analyse"}, QStringList{"analyse", "--prefer-tag", "3", "x.mp3"},
                                         QStringList{"analyse", "--bogus", "x.mp3"}}) {
        const CliRun usage = Cli(arguments);
        EXPECT_EQ(usage.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(usage.err.startsWith("usage: velmora-cli analyse")) << usage.err.toStdString();
    }
}

}  // namespace
}  // namespace velmora
