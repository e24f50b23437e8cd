// velmora-cli scan and stats on folders of real audio files made by Debian's encoders.
#include "core/Collection.h"
#include "core/DerivedValues.h"
#include "core/RecordCodec.h"
#include "platform/Settings.h"
#include "support/CliRun.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>
#include <vector>

namespace velmora {
namespace {

using test::Cli;
using test::CliRun;

// Columns 2 and on of the dump's lines below the volume: kind, name, N1..N6, T1..T6, mark.
QList<QByteArray> Nodes(const QString& collection) {
    // Runs the dump verb on the collection; a nonzero exit is recorded as a failure but the lines
    // are still returned, so the callers' size asserts stop the test on an empty result.
    const CliRun dump = Cli({"dump", collection});
    EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    QList<QByteArray> lines = test::ResultLines(dump);
    // Drops everything up to and including the first tab of each line; a line with no tab gives
    // indexOf -1, so mid(0) keeps the whole line.
    for (QByteArray& line : lines) line = line.mid(line.indexOf('\t') + 1);
    return lines;
}

// Splits on every tab and keeps empty fields, so a file line always yields the same number of
// columns and the indexes used below stay fixed.
QList<QByteArray> Columns(const QByteArray& line) { return line.split('\t'); }

class ScanVerbsTest : public testing::Test {
protected:
    // Builds the source tree the tests scan: a nested folder, a hidden folder, a hidden file at
    // the top, a 3000-byte all-zero mp3 and a text file. The first test expects six files
    // catalogued: the mp3 under .hidden and notes.txt are absent, while .secret.wav is kept.
    ScanVerbsTest() {
        Copy("mpeg/cbr64_joint_id3v1.mp3", "src/Rock/b.mp3");  // ID3v1 tag
        Copy("mpeg/id3v2_picture.mp3", "src/Rock/A.MP3");      // ID3v1 title "Pictured v1", ID3v2 "Pictured"
        Copy("formats/ogg_comments_mono22k.ogg", "src/Rock/Live/c.ogg");
        Copy("mpeg/vbr_mpeg2.mp3", "src/.hidden/x.mp3");
        Copy("formats/wav_mono8_8k.wav", "src/.secret.wav");
        Copy("formats/id3v23_latin1.mp3", "src/t.mp3");  // ID3v2 only, track 7/12
        Write("src/corrupt.mp3", QByteArray(3000, '\0'));
        Write("src/notes.txt", "not music");
    }

    // Every path is relative to the fixture's temporary directory, which goes away with the
    // fixture.
    QString Path(const QString& relative) const { return dir_.filePath(relative); }
    // Creates the missing parent folders first, because QFile::copy does not create them and does
    // not overwrite an existing target. An ASSERT failure here returns only from this helper.
    void Copy(const QString& fixture, const QString& to) {
        QDir().mkpath(QFileInfo(Path(to)).path());
        ASSERT_TRUE(QFile::copy(test::TestDataPath(fixture), Path(to))) << to.toStdString();
    }
    void Write(const QString& to, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(Path(to)).path());
        QFile file(Path(to));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Returns an empty array when the file is missing or can't be opened, so a comparison with
    // saved bytes then fails instead of crashing.
    QByteArray Read(const QString& relative) const {
        QFile file(Path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

TEST_F(ScanVerbsTest, CataloguesRealFilesAndUpdatesTheVolumeInPlace) {
    const QString collection = Path("music.col");
    const CliRun scan = Cli({"scan", collection, Path("src")});
    ASSERT_EQ(scan.exitCode, 0) << scan.err.toStdString();
    EXPECT_TRUE(scan.out.startsWith("6 files: ")) << scan.out.toStdString();
    EXPECT_FALSE(scan.err.contains("files/s"));  // no progress line off a terminal

    QList<QByteArray> nodes = Nodes(collection);
    // Ten lines: the top line, the volume, the folders Rock and Live, and six files.
    ASSERT_EQ(nodes.size(), 10);
    // N1 sums over the children: Rock is 6 (Live) + 32 + 24 = 62, and the volume is 62 + 5 + 2 + 2
    // = 71. N4 counts the files below, 6 here. N3 is 1 on the top line, which holds one volume,
    // and 2 on the volume, which holds two folders.
    EXPECT_EQ(Columns(nodes[0]).mid(2, 4), QList<QByteArray>({"71", "11", "1", "6"}));
    const QList<QByteArray> volume = Columns(nodes[1]);
    EXPECT_EQ(volume[0], "volume");
    // The volume's name joins its parts with backslashes, even though the source is a Linux path.
    EXPECT_TRUE(volume[1].endsWith("\\src")) << volume[1].toStdString();
    EXPECT_EQ(volume.mid(2, 4), QList<QByteArray>({"71", "11", "2", "6"}));
    // Folders come before files at each level, and each folder is followed at once by its own
    // contents. The all-zero corrupt.mp3 is still listed, with every number 0.
    const QList<QByteArray> expected = {
        "folder\tRock\t62\t9\t1\t3\t0\t0\t\t\t\t\t\t\t0",
        "folder\tLive\t6\t3\t0\t1\t0\t0\t\t\t\t\t\t\t0",
        "file\tc.ogg\t6\t-3\t2205\t4\t20\t20\tCafé ✓\tOgg Band\tOgg Album\t3\t2001\tmade by oggenc\t0",
        "file\tA.MP3\t32\t3\t4410\t2\t1\t3\tPictured v1\tCover Band\t\t\t\t\t0",
        "file\tb.mp3\t24\t3\t4410\t2\t1\t3\tSine Song\tTest Band\tFixtures\t7\t1999\tmade by lame\t0",
        "file\t.secret.wav\t5\t1\t800\t4\t9\t8\t\t\t\t\t\t\t0",
        "file\tcorrupt.mp3\t2\t0\t0\t0\t0\t0\t\t\t\t\t\t\t0",
        "file\tt.mp3\t2\t1\t800\t4\t3\t3\tTïtle\tArtist\tAlbum\t7\t1999\tComment à la ligne\t0",
    };
    // mid(2) skips the top line and the volume line.
    EXPECT_EQ(nodes.mid(2), expected);

    // The same source again: refused without --update or --new, the file untouched.
    const QByteArray saved = Read("music.col");
    const CliRun again = Cli({"scan", collection, Path("src")});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("The selected volume already exists in the collection."))
        << again.err.toStdString();
    // Compared byte for byte with the copy taken before the refused scan.
    EXPECT_EQ(Read("music.col"), saved);

    // The user renames the label; an update from the same folder keeps it.
    Collection renamed;
    // The volume's label is changed directly through Collection. The label and the path part are
    // separated by a backslash, and the update below must keep the new label.
    ASSERT_TRUE(renamed.Open(collection).ok);
    const std::string pathPart(VolumePathPart(RecordName(renamed.Tree().Text(1))));
    renamed.Tree().SetText(1, RenamedRecord(renamed.Tree().Text(1), "Mine\\" + pathPart));
    ASSERT_TRUE(renamed.Save(collection, false).ok);
    // Removing one file and adding one keeps six files and ten nodes, so only the sizes move.
    ASSERT_TRUE(QFile::remove(Path("src/corrupt.mp3")));
    Copy("formats/wav_stereo16_11k.wav", "src/Rock/new.wav");
    const CliRun update = Cli({"scan", collection, Path("src"), "--update"});
    ASSERT_EQ(update.exitCode, 0) << update.err.toStdString();
    nodes = Nodes(collection);
    ASSERT_EQ(nodes.size(), 10);
    // 79 = 71 − 2 for corrupt.mp3 + 10 for new.wav.
    EXPECT_EQ(Columns(nodes[0]).mid(2, 4), QList<QByteArray>({"79", "11", "1", "6"}));
    // The dump escapes the backslash in the field, so it is unescaped before comparing with the
    // label set above.
    EXPECT_EQ(test::UnescapeField(Columns(nodes[1])[1]), QByteArray::fromStdString("Mine\\" + pathPart));
    EXPECT_EQ(Columns(nodes[1]).mid(2, 4), QList<QByteArray>({"79", "11", "2", "6"}));
    // Index 7 comes after Rock, Live, c.ogg, A.MP3 and b.mp3, so new.wav sorts last inside Rock.
    EXPECT_EQ(Columns(nodes[7])[1], "new.wav");

    // --new adds a second volume of the same source.
    ASSERT_EQ(Cli({"scan", collection, Path("src"), "--new", "--name", "Rock\\Pop"}).exitCode, 0);
    nodes = Nodes(collection);
    // 19 = the top line plus two volumes of 9 nodes each.
    ASSERT_EQ(nodes.size(), 19);
    // The top line now sums both volumes: 2 × 79 = 158, 2 × 11 = 22, 2 volumes, 2 × 6 = 12 files.
    EXPECT_EQ(Columns(nodes[0]).mid(2, 4), QList<QByteArray>({"158", "22", "2", "12"}));
    // Index 10 is the second volume's line, which follows the first volume's nine nodes.
    EXPECT_EQ(test::UnescapeField(Columns(nodes[10])[1]), QByteArray::fromStdString("Rock Pop\\" + pathPart));

    const CliRun stats = Cli({"stats", collection});
    EXPECT_EQ(stats.exitCode, 0);
    const QList<QByteArray> rows = test::OutputLines(stats);
    EXPECT_EQ(rows.value(0), "statistic\tvalue");
    // 158 × 8 × 1.024 / 22 = 58.83, shown rounded as 59.
    for (const char* row : {"Volume count\t2 Volume(s)", "Folder count\t4 Folder(s)", "File count\t12 File(s)",
                            "Average bit rate\t59 Kbps" /* 158 * 8 * 1.024 / 22 */}) {
        EXPECT_TRUE(rows.contains(row)) << row << '\n' << stats.out.toStdString();
    }
}

// Folders whose names differ only in case are two sources: an update of one never replaces the
// other's volume.
TEST_F(ScanVerbsTest, AnUpdateReplacesOnlyTheVolumeOfTheFolderSpelledAlike) {
    // On a case-sensitive filesystem src/ROCK is a separate folder next to src/Rock, holding one
    // file.
    Copy("formats/wav_mono8_8k.wav", "src/ROCK/loud.wav");
    const QString collection = Path("music.col");
    ASSERT_EQ(Cli({"scan", collection, Path("src/Rock")}).exitCode, 0);
    // Keeps each volume name from its first "\src\" on, dropping the label and the temporary
    // folder's path.
    const auto volumeNames = [&] {
        QList<QByteArray> names;
        for (const QByteArray& node : Nodes(collection)) {
            if (Columns(node)[0] == "volume") names.append(Columns(node)[1].mid(Columns(node)[1].indexOf("\\src\\")));
        }
        return names;
    };
    // ROCK has no volume yet, so this update must add a second volume instead of replacing Rock's.
    const CliRun update = Cli({"scan", collection, Path("src/ROCK"), "--update"});
    ASSERT_EQ(update.exitCode, 0) << update.err.toStdString();
    const QList<QByteArray> both = {"\\src\\Rock", "\\src\\ROCK"};
    EXPECT_EQ(volumeNames(), both);

    // Each folder still finds its own volume.
    EXPECT_EQ(Cli({"scan", collection, Path("src/ROCK")}).exitCode, 1);
    // Updating Rock again leaves both volumes, still in the same order.
    ASSERT_EQ(Cli({"scan", collection, Path("src/Rock"), "--update"}).exitCode, 0);
    EXPECT_EQ(volumeNames(), both);
}

TEST_F(ScanVerbsTest, TodaysFormatsAreCataloguedAndTheirCollectionSavesByteForByte) {
    // Kept apart from the fixture's src, so the scan sees only these seven files.
    QTemporaryDir today;
    const char* fixtures[] = {"flac_mono8k_id3v2.flac", "oggflac_mono8k.oga", "opus_mono8k.opus",
                              "aac_mono22k_moov_end.m4a", "alac_mono8k.m4a", "wavpack_mono8k.wv",
                              "musepack_sv8_44k.mpc"};
    for (const char* fixture : fixtures) {
        ASSERT_TRUE(QFile::copy(test::TestDataPath(QStringLiteral("formats/") + fixture), today.filePath(fixture)));
    }
    const QString collection = Path("today.col");
    const CliRun scan = Cli({"scan", collection, today.path()});
    ASSERT_EQ(scan.exitCode, 0) << scan.err.toStdString();
    const QList<QByteArray> nodes = Nodes(collection);
    // Nine lines: the top line, the volume and seven files, with no folders.
    ASSERT_EQ(nodes.size(), 9);
    QList<QByteArray> formats;
    // Columns 1 to 7 are the name and N1..N6, joined with spaces; the files come out in name
    // order.
    for (const QByteArray& node : nodes.mid(2)) formats.append(Columns(node).mid(1, 7).join(' '));
    EXPECT_EQ(formats, QList<QByteArray>({
                           "aac_mono22k_moov_end.m4a 7 -2 2205 4 50 50",
                           "alac_mono8k.m4a 12 2 800 4 51 16",
                           "flac_mono8k_id3v2.flac 14 2 800 4 40 16",
                           "musepack_sv8_44k.mpc 10 -1 4410 2 8 2",
                           "oggflac_mono8k.oga 15 2 800 4 40 16",
                           "opus_mono8k.opus 3 -2 4800 4 21 21",
                           "wavpack_mono8k.wv 11 2 800 4 60 16",
                       }));
    // The FLAC file's N5/N6 pair, 40 and 16, maps to this description; the Ogg FLAC file carries
    // the same pair.
    EXPECT_EQ(FormatDescription(40, 16), "FLAC (16-bit)");

    // Opened and saved again the same day: the same bytes.
    Collection opened;
    ASSERT_TRUE(opened.Open(collection).ok);
    ASSERT_TRUE(opened.Save(Path("again.col"), false).ok);
    // A save through Collection must reproduce the CLI's output exactly.
    EXPECT_EQ(Read("again.col"), Read("today.col"));
}

// Writers of one collection at once wait for each other: none loses another's volume.
TEST_F(ScanVerbsTest, ConcurrentScansOfOneCollectionKeepEveryVolume) {
    const QString collection = Path("shared.col");
    // The first scan creates the collection with one volume; the four concurrent --new scans must
    // each add one more.
    ASSERT_EQ(Cli({"scan", collection, Path("src")}).exitCode, 0);
    std::vector<std::unique_ptr<QProcess>> scans;
    for (int i = 0; i < 4; ++i) {
        scans.push_back(std::make_unique<QProcess>());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", Path("config"));  // no settings: no backup
        scans.back()->setProcessEnvironment(environment);
        // The binary is found relative to the test executable through /proc/self/exe, a path that
        // exists only on Linux.
        scans.back()->start(QFileInfo("/proc/self/exe").canonicalPath() + "/../src/velmora-cli",
                            {"scan", collection, Path("src"), "--new"});
    }
    for (const auto& scan : scans) {
        // Each process gets up to 60 seconds to finish.
        ASSERT_TRUE(scan->waitForFinished(60000));
        EXPECT_EQ(scan->exitCode(), 0) << scan->readAllStandardError().toStdString();
    }
    Collection reopened;
    ASSERT_TRUE(reopened.Open(collection).ok);
    // Five root children are the first volume plus one from each concurrent scan; a lost write
    // would leave fewer.
    EXPECT_EQ(reopened.Tree().ChildCount(0), 5);
    // QDir::Hidden also lists dot files, so no file whose name starts with shared.col may be left
    // beside the collection.
    const QStringList left = QDir(Path(".")).entryList({"shared.col*"}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{"shared.col"});
}

// The settings go to an INI in a private config folder, which is passed to Cli as its second
// argument for the runs that should read it.
TEST_F(ScanVerbsTest, TheUsersSettingsApplyAndTheFlagsOverrideThem) {
    QTemporaryDir config;
    Settings settings;
    settings.ValidFiles = true;
    settings.PreferTag = 2;
    settings.GuessedEncoder = true;
    {
        // The store lives in its own scope, so QSettings is destroyed and writes to disk before
        // the CLI reads the file.
        QSettings store(config.filePath("Velmora/Velmora.ini"), QSettings::IniFormat);
        ASSERT_TRUE(SaveSettings(store, settings));
    }
    ASSERT_EQ(Cli({"scan", Path("a.col"), Path("src")}, config.path()).exitCode, 0);
    QList<QByteArray> nodes = Nodes(Path("a.col"));
    // With ValidFiles on, the all-zero corrupt.mp3 is left out: 9 nodes instead of 10.
    ASSERT_EQ(nodes.size(), 9);  // corrupt.mp3 left out
    // Index 5 is A.MP3. With PreferTag 2 its title comes from the ID3v2 tag, "Pictured", and not
    // from ID3v1.
    EXPECT_EQ(Columns(nodes[5]).mid(8), QList<QByteArray>({"Pictured", "Cover Band", "", "", "", "", "0"}));
    // Column 13 is the comment. With GuessedEncoder on, c.ogg's "made by oggenc" is replaced by
    // "Ogg Vorbis".
    EXPECT_EQ(Columns(nodes[4])[13], "Ogg Vorbis");
    EXPECT_EQ(Columns(nodes[6])[13], "");  // no encoder recognised: the tag's comment is dropped too

    // The flag value 1 overrides the stored 2, so the ID3v1 title returns.
    ASSERT_EQ(Cli({"scan", Path("b.col"), Path("src"), "--prefer-tag", "1"}, config.path()).exitCode, 0);
    nodes = Nodes(Path("b.col"));
    EXPECT_EQ(Columns(nodes[5])[8], "Pictured v1");

    // Without the config folder, the flags alone turn on valid files and the guessed encoder, and
    // the title is the ID3v1 one.
    ASSERT_EQ(Cli({"scan", Path("c.col"), Path("src"), "--valid-only", "--guessed-encoder"}).exitCode, 0);
    nodes = Nodes(Path("c.col"));
    ASSERT_EQ(nodes.size(), 9);
    EXPECT_EQ(Columns(nodes[4])[13], "Ogg Vorbis");
    EXPECT_EQ(Columns(nodes[5])[8], "Pictured v1");
}

TEST_F(ScanVerbsTest, SourcesWithoutMusicMissingOrPartlyUnreadable) {
    const QString collection = Path("music.col");
    Write("quiet/notes.txt", "no music here");
    // A source with no audio fails with exit 1, and no collection file is created.
    const CliRun quiet = Cli({"scan", collection, Path("quiet")});
    EXPECT_EQ(quiet.exitCode, 1);
    EXPECT_TRUE(quiet.err.contains("The source doesn't contain MPEG audio files.: " + Path("quiet").toUtf8()))
        << quiet.err.toStdString();
    EXPECT_FALSE(QFile::exists(collection));

    const CliRun missing = Cli({"scan", collection, Path("missing")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("Can not read the selected drive!: " + Path("missing").toUtf8()));

    // A symlink pointing at itself makes the scan warn and name the link, yet it still exits 0.
    // The catalogue keeps its 10 nodes.
    ASSERT_EQ(::symlink("loop.mp3", Path("src/loop.mp3").toUtf8().constData()), 0);
    const CliRun loop = Cli({"scan", collection, Path("src")});
    EXPECT_EQ(loop.exitCode, 0) << loop.err.toStdString();
    EXPECT_TRUE(loop.err.contains(Path("src/loop.mp3").toUtf8())) << loop.err.toStdString();
    EXPECT_TRUE(loop.err.contains("warning: Not all directories of the source are readable!"));
    EXPECT_EQ(Nodes(collection).size(), 10);

    // Malformed collection contents written by hand. The scan must refuse them with exit 1 and
    // leave the bytes unchanged.
    Write("damaged.col",
          "\x01"
          "0\x02\r\n\tV\x01\r\n\t\t\tdeep\r\n");
    const CliRun damaged = Cli({"scan", Path("damaged.col"), Path("src")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_TRUE(damaged.err.contains("The file isn't valid: " + Path("damaged.col").toUtf8()));
    EXPECT_EQ(Read("damaged.col"),
              "\x01"
              "0\x02\r\n\tV\x01\r\n\t\t\tdeep\r\n");

    // Exit 2 marks bad arguments: both --update and --new, a prefer-tag of 3, and a scan with no
    // source.
    EXPECT_EQ(Cli({"scan", collection, Path("src"), "--update", "--new"}).exitCode, 2);
    EXPECT_EQ(Cli({"scan", collection, Path("src"), "--prefer-tag", "3"}).exitCode, 2);
    EXPECT_EQ(Cli({"scan", collection}).exitCode, 2);
}

}  // namespace
}  // namespace velmora
