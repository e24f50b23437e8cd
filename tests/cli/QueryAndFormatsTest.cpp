// velmora-cli query, and the CSV and JSON output of the search verbs and dump, read back with a
// strict JSON reader and Python's csv module.
#include "support/CliRun.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::Cli;
using test::CliRun;
using test::OutputLines;

// SetUp copies three fixtures into src/Pop and src/Rock and scans src as a volume named Disc.
// Every test reads that collection.
class QueryAndFormatsTest : public testing::Test {
protected:
    void SetUp() override {
        Copy("mpeg/cbr64_joint_id3v1.mp3", "src/Rock/Band Song.mp3");  // Test Band - Sine Song, 64 kbit/s joint
        Copy("mpeg/vbr_mpeg1_mono.mp3", "src/Pop/SONG.MP3");            // VBR mono, no tag
        // The quote, the comma and the ö in this name exercise CSV quoting and JSON escaping.
        Copy("formats/wav_stereo16_11k.wav", "src/Pop/Say \"Hi\", Björk.wav");
        ASSERT_EQ(Cli({"scan", collection, dir.filePath("src"), "--name", "Disc"}).exitCode, 0);
    }
    void Copy(const QString& fixture, const QString& to) {
        // ASSERT_TRUE in this void helper only returns from Copy, so SetUp still goes on to scan
        // after a failed copy. mkpath first creates any missing parent folders.
        QDir().mkpath(QFileInfo(dir.filePath(to)).path());
        ASSERT_TRUE(QFile::copy(test::TestDataPath(fixture), dir.filePath(to)));
    }
    // The output as a JSON array of objects; fails the test on anything a strict reader refuses.
    static QJsonArray JsonRows(const CliRun& run) {
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n"
                                                          << run.out.toStdString();
        // On a parse error or a non-array document, array() gives an empty array, so callers see
        // zero rows after the failure is recorded.
        EXPECT_TRUE(document.isArray());
        return document.array();
    }
    // The output read by Python's csv module in strict mode, back as JSON: a list of rows.
    static QJsonArray CsvRows(const CliRun& run) {
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        // Without python3 the test fails and gets no rows.
        if (python.isEmpty()) {
            ADD_FAILURE() << "python3 is missing (scripts/deps.sh installs it)";
            return {};
        }
        QProcess reader;
        // The script asserts that the output ends in CRLF and parses it in strict mode, with
        // newline='' so quoted line breaks survive. It then asserts that all rows have the same
        // length and prints the rows as JSON.
        reader.start(python, {"-c", "import csv, io, json, sys\n"
                                    "data = sys.stdin.buffer.read().decode('utf-8')\n"
                                    "assert data.endswith('\\r\\n')\n"
                                    "rows = list(csv.reader(io.StringIO(data, newline=''), strict=True))\n"
                                    "assert len(set(len(row) for row in rows)) == 1\n"
                                    "print(json.dumps(rows))\n"});
        reader.write(run.out);
        // Closing the write channel gives the script end of input. Without it, read() would wait
        // forever, as waitForFinished(-1) has no timeout.
        reader.closeWriteChannel();
        reader.waitForFinished(-1);
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString() << run.out.toStdString();
        // A failed script prints nothing, so parsing yields an empty array.
        return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    }
    static QJsonObject Named(const QJsonArray& rows, const QString& name) {
        for (const QJsonValue& row : rows) {
            // Returns the first row whose name matches. A missing name records a failure and gives
            // an empty object.
            if (row.toObject().value("name").toString() == name) return row.toObject();
        }
        ADD_FAILURE() << "no row " << name.toStdString();
        return {};
    }

    QTemporaryDir dir;
    const QString collection = dir.filePath("music.col");
};

TEST_F(QueryAndFormatsTest, QueryPrintsRowsSortsLimitsAndReportsBadQueries) {
    const CliRun songs = Cli({"query", collection, "song"});
    ASSERT_EQ(songs.exitCode, 0) << songs.err.toStdString();
    const QList<QByteArray> lines = OutputLines(songs);
    // song matches SONG and Band Song but not the WAV, which gives the Found line plus two rows.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Found (song): 2");
    // In tree order, the file list's columns with the Directory column after the name.
    EXPECT_TRUE(lines[1].startsWith("SONG\tDisc\\Pop\t")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("Band Song\tDisc\\Rock\t")) << lines[2].toStdString();

    // Rows are sorted descending by name and limited to two. SONG comes before Say "Hi": comparing
    // song with say, o follows a, so the order ignores case. The Found line still counts all three
    // matches.
    const CliRun sorted = Cli({"query", collection, "is:file", "--sort", "-name", "--limit", "2"});
    ASSERT_EQ(sorted.exitCode, 0);
    const QList<QByteArray> first = OutputLines(sorted);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0], "Found (is:file): 3");
    EXPECT_TRUE(first[1].startsWith("SONG\t")) << first[1].toStdString();
    EXPECT_TRUE(first[2].startsWith("Say \"Hi\", Björk\t")) << first[2].toStdString();

    // value(1) gives empty bytes when there is no second line, so a missing match fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(OutputLines(Cli({"query", collection, "mode:mono vbr:yes"})).value(1).left(5), "SONG\t");
    // Exit 0 rather than 3 means that bjork matched the file named Björk under all three
    // conditions.
    EXPECT_EQ(Cli({"query", collection, "bjork samplerate:11025 size:<1mb"}).exitCode, 0);

    const CliRun none = Cli({"query", collection, "artist:nobody"});
    // No match exits 3 and prints not even the Found line.
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_TRUE(none.out.isEmpty());

    const CliRun bad = Cli({"query", collection, "song colour:red"});
    EXPECT_EQ(bad.exitCode, 2);
    // Positions count from one: the c of colour is the sixth character of "song colour:red".
    EXPECT_TRUE(bad.err.contains("position 6: unknown field \"colour\"")) << bad.err.toStdString();
    // Each is a usage error: no query, a zero limit, an unknown sort field, an unknown format for
    // query or find, or --format without a value.
    for (const QStringList& usage : {QStringList{"query", collection}, {"query", collection, "a", "--limit", "0"},
                                     {"query", collection, "a", "--sort", "colour"},
                                     {"query", collection, "a", "--format", "xml"},
                                     {"find", collection, "a", "--format", "xml"}, {"dump", collection, "--format"}}) {
        EXPECT_EQ(Cli(usage).exitCode, 2) << usage.join(' ').toStdString();
    }
}

TEST_F(QueryAndFormatsTest, JsonObjectsNameEveryField) {
    const QJsonArray files = JsonRows(Cli({"query", collection, "is:file", "--format", "json"}));
    ASSERT_EQ(files.size(), 3);
    const QJsonObject wav = Named(files, "Say \"Hi\", Björk.wav");
    EXPECT_EQ(wav.value("kind").toString(), "file");
    // path is the folder inside the volume, without the file name.
    EXPECT_EQ(wav.value("path").toString(), "Pop");
    EXPECT_TRUE(wav.value("volume").toString().startsWith("Disc\\")) << wav.value("volume").toString().toStdString();
    EXPECT_EQ(wav.value("sample_rate_hz").toInt(), 11020);
    EXPECT_EQ(wav.value("channel_mode").toString(), "stereo");
    EXPECT_FALSE(wav.value("variable_bitrate").toBool());
    EXPECT_TRUE(wav.value("title").isString());
    const QJsonObject band = Named(files, "Band Song.mp3");
    EXPECT_EQ(band.value("artist").toString(), "Test Band");
    EXPECT_EQ(band.value("bitrate_kbps").toInt(), 64);
    EXPECT_EQ(band.value("channel_mode").toString(), "joint");
    // SONG.MP3 is the VBR fixture, so its flag is set.
    EXPECT_TRUE(Named(files, "SONG.MP3").value("variable_bitrate").toBool());

    // Every verb's objects have the same keys for the same record.
    for (const QStringList& verb : {QStringList{"find", collection, "song"}, {"find-tag", collection, "--artist", "band"},
                                    {"find-property", collection, "--tag", "present"}}) {
        // The Band Song record must come out of find, find-tag and find-property as an object
        // equal to the one query gave.
        const QJsonArray rows = JsonRows(Cli(verb + QStringList{"--format", "json"}));
        ASSERT_FALSE(rows.isEmpty()) << verb.join(' ').toStdString();
        EXPECT_EQ(Named(rows, "Band Song.mp3"), band) << verb.join(' ').toStdString();
    }
    const QJsonArray dump = JsonRows(Cli({"dump", collection, "--format", "json"}));
    ASSERT_EQ(dump.size(), 7);  // header, volume, two folders, three files
    EXPECT_EQ(dump[0].toObject().value("kind").toString(), "header");
    // The volume record sits at level 1 and counts the three files of both its folders.
    EXPECT_EQ(dump[1].toObject().value("level").toInt(), 1);
    EXPECT_EQ(dump[1].toObject().value("kind").toString(), "volume");
    EXPECT_EQ(dump[1].toObject().value("file_count").toInt(), 3);
}

TEST_F(QueryAndFormatsTest, CsvHasAHeaderRowAndQuotesWhatNeedsIt) {
    const QJsonArray rows = CsvRows(Cli({"query", collection, "is:file", "--sort", "name", "--format", "csv"}));
    // A header row plus the three files, sorted by name without regard to case: Band Song, Say
    // "Hi", SONG.
    ASSERT_EQ(rows.size(), 4);
    const QJsonArray header = rows[0].toArray();
    EXPECT_EQ(header[0].toString(), "kind");
    EXPECT_EQ(header[1].toString(), "name");
    EXPECT_EQ(header[2].toString(), "path");
    EXPECT_EQ(header[3].toString(), "volume");
    EXPECT_EQ(rows[1].toArray()[1].toString(), "Band Song.mp3");
    // Python's reader returns the unquoted name, so the quote and the comma survived the CSV
    // quoting.
    EXPECT_EQ(rows[2].toArray()[1].toString(), "Say \"Hi\", Björk.wav");
    EXPECT_TRUE(rows[2].toArray()[3].toString().startsWith("Disc\\"));

    // A second file named song in another folder, rescanned with --update, gives the name
    // duplicate found below.
    Copy("mpeg/vbr_mpeg1_mono.mp3", "src/Rock/song.mp3");
    ASSERT_EQ(Cli({"scan", collection, dir.filePath("src"), "--update"}).exitCode, 0);
    const QJsonArray duplicates = CsvRows(Cli({"duplicates", collection, "--name", "--format", "csv"}));
    // The header row and two members, both in group 1.
    ASSERT_EQ(duplicates.size(), 3);
    EXPECT_EQ(duplicates[0].toArray()[0].toString(), "group");
    EXPECT_EQ(duplicates[1].toArray()[0].toString(), "1");
    EXPECT_EQ(duplicates[2].toArray()[0].toString(), "1");
    // Nine rows: the CSV header plus eight records, which are the seven dump records counted above
    // and the new file.
    EXPECT_EQ(CsvRows(Cli({"dump", collection, "--format", "csv"})).size(), 9);
}

}  // namespace
}  // namespace velmora
