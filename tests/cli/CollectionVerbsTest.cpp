/*
 * Runs the command-line program's collection verbs against files in a temporary directory and
 * checks exit codes, messages and dumped records. new creates a collection and refuses an existing
 * one, and import adds the volumes of an old-style text file or of another collection. dump prints
 * one tab-separated line per record: level, kind, name, six numbers, six texts and mark. Errors
 * name the file concerned and leave the target file as it was.
 */
#include "support/CliRun.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using velmora::test::Cli;
using velmora::test::CliRun;

// ASSERT_TRUE in a void helper returns only from the helper, so a failed open records a failure
// and the calling test carries on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(CollectionVerbsTest, HelpAndVersionWriteNothing) {
    QTemporaryDir dir;
    const QString collection = dir.filePath("music.col");
    const CliRun overview = Cli({"--help"});
    EXPECT_EQ(overview.exitCode, 0);
    // Help exits with 0, and the overview must list the scan verb.
    EXPECT_TRUE(overview.out.contains("\n  scan ")) << overview.out.toStdString();

    // --help or -h anywhere among a verb's arguments prints its usage instead of running it, so
    // the collection file is never created.
    for (const QStringList& arguments : {QStringList{"new", "--help", collection}, QStringList{"new", collection, "-h"}}) {
        const CliRun verbHelp = Cli(arguments);
        EXPECT_EQ(verbHelp.exitCode, 0);
        EXPECT_TRUE(verbHelp.out.startsWith("Usage: velmora-cli new ")) << verbHelp.out.toStdString();
    }
    EXPECT_FALSE(QFile::exists(collection));

    const CliRun version = Cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("velmora-cli ")) << version.out.toStdString();
    // An unknown verb is a usage error with exit code 2.
    EXPECT_EQ(Cli({"no-such-verb"}).exitCode, 2);
}

TEST(CollectionVerbsTest, NewImportAndDump) {
    QTemporaryDir dir;
    const QString collection = dir.filePath("music.col");
    ASSERT_EQ(Cli({"new", collection}).exitCode, 0);
    const CliRun again = Cli({"new", collection});
    // new refuses to overwrite an existing collection and names the file in its error.
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.err.contains("Can not save in the file: " + collection.toUtf8())) << again.err.toStdString();

    // The old text form gives a volume name, a tab-indented file name, then number lines. dump
    // shows the file's numbers as 4700, -293, 4410, 2, 1, 3.
    WriteAll(dir.filePath("old.vlm"), "CD\r\n\tsong.mp3\r\n10;20;0;1;1;36000\r\n10;20;0;1;1;36000\r\n"
                                      "4700;293;-1;441;1;13\r\nEND\r\n");
    ASSERT_EQ(Cli({"import", collection, dir.filePath("old.vlm")}).exitCode, 0);
    // A file record two tabs deep: the name, then fields each opened by a control byte, including
    // a title that holds a tab. It ends in a 0x1E byte that dump reports as mark 1.
    const QByteArray marked = "\t\tsong 2.mp3\x01" "1\x02" "2\x03" "3\x04" "4\x05" "5\x06" "6\x07"
                              "\x15" "Ti\ttle\x16\x17\x18\x19\x1a\x1b\x1e\r\n";
    // The first line is the header record and the second a volume one tab deep. Its "Disc\Music"
    // name keeps the backslash in the dump.
    WriteAll(dir.filePath("more.col"), "\x01" "1\x02" "2\x03" "1\x04" "1\x05" "7\x06\r\n"
                                       "\tDisc\\Music\x01" "1\x02" "2\x03" "0\x04" "1\x05" "7\x06" "-9\x07\r\n" + marked);
    ASSERT_EQ(Cli({"import", collection, dir.filePath("more.col")}).exitCode, 0);

    const CliRun dump = Cli({"dump", collection});
    EXPECT_EQ(dump.exitCode, 0);
    const QList<QByteArray> lines = velmora::test::ResultLines(dump);
    ASSERT_EQ(lines.size(), 5);
    // After both imports the header sums the volumes: sizes 10 + 1 = 11 and durations 20 + 2 = 22,
    // followed by the counts 2 and 2.
    EXPECT_TRUE(lines[0].startsWith("0\theader\t\t11\t22\t2\t2\t"));
    EXPECT_EQ(lines[1], "1\tvolume\tCD\t10\t20\t1\t1\t36000\t0\t\t\t\t\t\t\t0");
    EXPECT_EQ(lines[2], "2\tfile\tsong.mp3\t4700\t-293\t4410\t2\t1\t3\t\t\t\t\t\t\t0");
    EXPECT_EQ(lines[3], "1\tvolume\tDisc\\Music\t1\t2\t0\t1\t7\t-9\t\t\t\t\t\t\t0");
    // The tab inside the title is dumped as backslash-t.
    EXPECT_EQ(lines[4], "2\tfile\tsong 2.mp3\t1\t2\t3\t4\t5\t6\tTi\\ttle\t\t\t\t\t\t1");
}

TEST(CollectionVerbsTest, ErrorsNameTheFileAndChangeNothing) {
    QTemporaryDir dir;
    const QString damaged = dir.filePath("damaged.col");
    // The third record sits three tabs deep directly under a volume, skipping a level, which makes
    // the file invalid.
    const QByteArray content = "\x01" "0\x02\r\n\tV\x01\r\n\t\t\tdeep\r\n";
    WriteAll(damaged, content);
    WriteAll(dir.filePath("ok.col"), "\x01" "0\x02\r\n\tW\x01\r\n");

    const CliRun import = Cli({"import", damaged, dir.filePath("ok.col")});
    EXPECT_NE(import.exitCode, 0);
    // The error names the damaged file, and the file's bytes are unchanged afterwards.
    EXPECT_TRUE(import.err.contains("The file isn't valid: " + damaged.toUtf8())) << import.err.toStdString();
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);

    const CliRun dump = Cli({"dump", damaged});
    EXPECT_NE(dump.exitCode, 0);
    // dump fails, yet it still prints the two records read before the bad line.
    EXPECT_EQ(velmora::test::ResultLines(dump).size(), 2);  // what could be read

    const CliRun missing = Cli({"import", dir.filePath("ok.col"), dir.filePath("missing.vlm")});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.err.contains("Can not import from the file: " + dir.filePath("missing.vlm").toUtf8()));
    // import fails on a missing source and names it, and dump without a collection fails.
    EXPECT_NE(Cli({"dump"}).exitCode, 0);
}

}  // namespace
