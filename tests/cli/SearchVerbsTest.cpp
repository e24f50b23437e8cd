// velmora-cli find, find-tag, find-property and duplicates on a collection scanned from real files.
#include "support/CliRun.h"
#include "support/TestData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::Cli;
using test::CliRun;

class SearchVerbsTest : public testing::Test {
protected:
    // Scans four files into a volume named Disc, then records the collection's bytes and
    // modification time. TearDown requires both to be unchanged, so every search verb in these
    // tests must leave the collection alone.
    void SetUp() override {
        Copy("mpeg/cbr64_joint_id3v1.mp3", "src/Rock/Band Song.mp3");  // Test Band - Sine Song, 64 kbit/s joint
        Copy("mpeg/id3v2_picture.mp3", "src/Rock/Live/song.mp3");      // 64 kbit/s stereo, a tag
        Copy("mpeg/vbr_mpeg1_mono.mp3", "src/Pop/SONG.MP3");            // VBR mono, no tag
        Copy("formats/wav_stereo16_11k.wav", "src/Pop/Rock.wav");      // 11025 Hz
        ASSERT_EQ(Cli({"scan", collection, dir.filePath("src"), "--name", "Disc"}).exitCode, 0);
        QFile file(collection);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
        modified = QFileInfo(collection).lastModified();
    }
    void TearDown() override {
        QFile file(collection);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        EXPECT_EQ(QFileInfo(collection).lastModified(), modified);
    }
    void Copy(const QString& fixture, const QString& to) {
        QDir().mkpath(QFileInfo(dir.filePath(to)).path());
        ASSERT_TRUE(QFile::copy(test::TestDataPath(fixture), dir.filePath(to)));
    }
    // Drops the empty piece after the final newline; the output is expected to end in a newline.
    static QList<QByteArray> Lines(const CliRun& run) {
        QList<QByteArray> lines = run.out.split('\n');
        lines.removeLast();
        return lines;
    }
    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Initialised from dir, which works because dir is declared first and members are built in
    // declaration order.
    const QString collection = dir.filePath("music.col");
    QByteArray bytes;
    QDateTime modified;
};

TEST_F(SearchVerbsTest, FindByNameWithScopesCaseAndSave) {
    const CliRun all = Cli({"find", collection, "rock"});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    const QList<QByteArray> found = Lines(all);
    // A header plus two matches, found without regard to case: the file Rock.wav and the folder
    // Rock.
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0], "Found: Name (rock): 2");
    EXPECT_TRUE(found[1].startsWith("Rock\tDisc\\Pop\t")) << found[1].toStdString();  // Rock.wav, no extension shown
    EXPECT_TRUE(found[2].startsWith("Rock\tDisc\t") && found[2].endsWith(" Kbps ABR")) << found[2].toStdString();

    // The two-word text with a double space matches all three mp3 files in any case, but not
    // Rock.wav. The header repeats the text as given.
    const CliRun files = Cli({"find", collection, "SONG  mp3", "--in", "files", "--save", dir.filePath("list.txt")});
    ASSERT_EQ(files.exitCode, 0);
    const QList<QByteArray> lines = Lines(files);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Found: Name (SONG  mp3): 3");
    EXPECT_TRUE(lines[1].startsWith("SONG\tDisc\\Pop\t") && lines[1].endsWith(" Kbps VBR")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("song\tDisc\\Rock\\Live\t"));
    EXPECT_TRUE(lines[3].startsWith("Band Song\tDisc\\Rock\t") && lines[3].endsWith("064 Kbps CBR"));
    // The saved list uses CRLF line ends and gives a header block, then each match's path without
    // its extension.
    EXPECT_EQ(ReadFile(dir.filePath("list.txt")),
              "Found: Name\r\n\r\nText: SONG  mp3\r\nMatch case: No\r\n\r\nDisc\\Pop\\SONG\r\n"
              "Disc\\Rock\\Live\\song\r\nDisc\\Rock\\Band Song\r\n");

    // Pop and Rock; Live has no o. The volume's name ends in the temporary folder's path, whose
    // random letters may hold an o.
    const CliRun folders = Cli({"find", collection, "o", "--in", "folders", "--match-case"});
    QList<QByteArray> folderNames;
    // mid(1) skips the header, and lines starting with "Disc\" are the volume, whose name may hold
    // an o from the temporary path.
    for (const QByteArray& line : Lines(folders).mid(1)) {
        if (!line.startsWith("Disc\\")) folderNames.append(line.left(line.indexOf('\t')));
    }
    EXPECT_EQ(folderNames, (QList<QByteArray>{"Pop", "Rock"}));

    // With --match-case only SONG.MP3 matches, which is still a success.
    const CliRun none = Cli({"find", collection, "SONG", "--match-case", "--in", "files"});
    EXPECT_EQ(none.exitCode, 0);
    const CliRun nothing = Cli({"find", collection, "zzz"});
    // No match gives exit 3.
    EXPECT_EQ(nothing.exitCode, 3);
    EXPECT_TRUE(nothing.err.contains("There are no matches.")) << nothing.err.toStdString();
    // A blank text and an unknown scope both give exit 2.
    EXPECT_EQ(Cli({"find", collection, "   "}).exitCode, 2);
    EXPECT_EQ(Cli({"find", collection, "x", "--in", "disks"}).exitCode, 2);
    const CliRun missing = Cli({"find", dir.filePath("none.col"), "x"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(dir.filePath("none.col").toUtf8()));
    // A save path whose folders don't exist gives exit 1 and names the path.
    const CliRun unsaved = Cli({"find", collection, "rock", "--save", dir.filePath("no/such/list.txt")});
    EXPECT_EQ(unsaved.exitCode, 1);
    EXPECT_TRUE(unsaved.err.contains("Can not save in the file: " + dir.filePath("no/such/list.txt").toUtf8()));
}

TEST_F(SearchVerbsTest, FindByTagAndByProperty) {
    // Both fields must match, without regard to case, so only Band Song is found.
    const CliRun tag = Cli({"find-tag", collection, "--artist", "band", "--title", "SONG"});
    ASSERT_EQ(tag.exitCode, 0) << tag.err.toStdString();
    EXPECT_EQ(Lines(tag), (QList<QByteArray>{"Found: Tag: 1", "Band Song\tDisc\\Rock\tSine Song\tTest Band"}));
    EXPECT_EQ(Cli({"find-tag", collection, "--artist", "  "}).exitCode, 2);

    const CliRun mono = Cli({"find-property", collection, "--mode", "mono"});
    ASSERT_EQ(mono.exitCode, 0) << mono.err.toStdString();
    // Only the VBR mono file is reported, with its mode as the third column.
    EXPECT_EQ(Lines(mono), (QList<QByteArray>{"Found: Property: 1", "SONG\tDisc\\Pop\tMono"}));

    const CliRun rate = Cli({"find-property", collection, "--samplerate", "lt", "22050", "--tag", "present"});
    ASSERT_EQ(rate.exitCode, 0);
    const QList<QByteArray> lines = Lines(rate);
    ASSERT_EQ(lines.size(), 4);  // the 11025 Hz WAV and the two tagged files
    EXPECT_EQ(lines[1], "Rock\tDisc\\Pop\t11020 Hz\tNot present");
    // A bitrate test with lt is refused with exit 2.
    EXPECT_EQ(Cli({"find-property", collection, "--bitrate", "lt", "100"}).exitCode, 2);
}

TEST_F(SearchVerbsTest, DuplicatesGroupByGroup) {
    // SONG.MP3 and song.mp3 share a name without regard to case; Band Song does not.
    const CliRun names = Cli({"duplicates", collection, "--name", "--in", "files", "--save", dir.filePath("d.txt")});
    ASSERT_EQ(names.exitCode, 0) << names.err.toStdString();
    const QList<QByteArray> lines = Lines(names);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Found: Duplicates: 2");
    EXPECT_EQ(lines[1], "group\t2\tSONG.MP3");
    EXPECT_TRUE(lines[2].startsWith("song\tDisc\\Rock\\Live\t"));  // the last member first, as the window lists them
    EXPECT_TRUE(lines[3].startsWith("SONG\tDisc\\Pop\t"));
    // The saved list names the volume by its whole name, the source folder included.
    const QList<QByteArray> saved = ReadFile(dir.filePath("d.txt")).split('\n');
    // Splitting on '\n' leaves "\r" at the end of each piece. The six pieces are three header
    // lines, two paths (listed Pop first, unlike stdout) and the empty tail.
    ASSERT_EQ(saved.size(), 6);
    EXPECT_EQ(saved[0] + saved[1] + saved[2], "Found: Duplicates: 2\r\rSONG.MP3\r");
    EXPECT_TRUE(saved[3].startsWith("Disc\\") && saved[3].endsWith("\\src\\Pop\\SONG.MP3\r"));
    EXPECT_TRUE(saved[4].startsWith("Disc\\") && saved[4].endsWith("\\src\\Rock\\Live\\song.mp3\r"));
    // No files share a tag, which gives exit 3.
    EXPECT_EQ(Cli({"duplicates", collection, "--tag"}).exitCode, 3);
}

TEST_F(SearchVerbsTest, FindOnADriveLeavesTheCollectionAlone) {
    // --drive searches the folder on disk. Its lines name the canonical path with slashes instead
    // of the volume, and TearDown still checks the collection.
    const CliRun drive = Cli({"find", collection, "song", "--in", "files", "--drive", dir.filePath("src/Rock")});
    ASSERT_EQ(drive.exitCode, 0) << drive.err.toStdString();
    const QList<QByteArray> lines = Lines(drive);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Found: Name (song): 2");
    const QByteArray source = QFileInfo(dir.filePath("src/Rock")).canonicalFilePath().toUtf8();
    EXPECT_TRUE(lines[1].startsWith("song\t" + source + "/Live\t")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("Band Song\t" + source + "\t")) << lines[2].toStdString();
    // A drive folder that doesn't exist gives exit 1.
    EXPECT_EQ(Cli({"find", collection, "song", "--drive", dir.filePath("nowhere")}).exitCode, 1);
}

}  // namespace
}  // namespace velmora
