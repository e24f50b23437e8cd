/*
 * Checks the report writer end to end. A collection tree and ReportOptions go into WriteReport,
 * which runs through its phases, reports progress, asks whether to stop, and writes Text, DIF or
 * HTML through a SafeFileWriter. Golden files hold the expected layouts. Smaller tests pin column
 * widths, numeration and 64-bit totals, and check that a stopped or failed write leaves the old
 * file as it was.
 */
#include "platform/LocaleInfo.h"
#include "platform/files/SafeFileWriter.h"
#include "report/ReportLayout.h"
#include "report/ReportWriter.h"
#include "support/FileSystemTraps.h"
#include "support/ReportFixture.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::AppendFile;
using test::AppendFolder;
using test::AppendVolume;

// Records each phase and counts progress steps. A stop is asked for once the steps pass stopAfter,
// and a negative stopAfter never stops.
class CountingProgress : public ReportProgress {
public:
    void PhaseChanged(Msg phase) override { phases.push_back(phase); }
    void ObjectChanged(std::string_view) override {}
    void ProgressChanged(int, int) override { ++steps; }
    bool StopRequested() const override { return stopAfter >= 0 && steps > stopAfter; }

    std::vector<Msg> phases;
    int steps = 0;
    int stopAfter = -1;
};

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The report as written to a file of its own.
QByteArray Report(const CollectionTree& tree, const ReportOptions& options, ReportProgress* progress = nullptr) {
    // The temporary directory is removed only on return, after the report has already been read
    // into memory.
    QTemporaryDir dir;
    const QString path = dir.filePath("report");
    SafeFileWriter writer(path);
    EXPECT_TRUE(writer.Open());
    CountingProgress silent;
    const ReportOutcome outcome = WriteReport(tree, options, "/music/music.col", writer, progress ? *progress : silent);
    EXPECT_EQ(outcome, ReportOutcome::Written);
    return ReadAll(path);
}

ReportOptions AllRowsAndColumns(ReportFormat format) {
    ReportOptions options;
    options.rows = {true, true, true, true};
    options.included.fill(true);
    options.format = format;
    options.numeration = true;
    options.summary = true;
    options.fullPath = true;
    return options;
}

class ReportGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The golden files hold numbers with a dot and dates with a slash, so other locales would
        // differ byte for byte.
        if (DecimalSeparator() != "." || DateSeparator() != "/") GTEST_SKIP() << "the golden files use . and /";
    }

    // Set VELMORA_UPDATE_GOLDEN=1 to write the files anew (then read every changed line).
    static void ExpectGolden(const QByteArray& report, const char* name) {
        const QString path = test::TestDataPath(QStringLiteral("report/") + name);
        // When updating, the file is written before it is read back, so the comparison passes and
        // the new file has to be checked by hand.
        if (qEnvironmentVariableIsSet("VELMORA_UPDATE_GOLDEN")) WriteAll(path, report);
        EXPECT_EQ(report.toStdString(), ReadAll(path).toStdString()) << name;
    }
};

TEST_F(ReportGoldenTest, DefaultSettingsGiveFolderRowsInText) {
    ExpectGolden(Report(test::ReportFixtureTree(), ReportOptions()), "default.txt");
}

TEST_F(ReportGoldenTest, EveryRowAndColumnInEachLayout) {
    const CollectionTree tree = test::ReportFixtureTree();
    ExpectGolden(Report(tree, AllRowsAndColumns(ReportFormat::Text)), "all.txt");
    ExpectGolden(Report(tree, AllRowsAndColumns(ReportFormat::Dif)), "all.dif");
    ExpectGolden(Report(tree, AllRowsAndColumns(ReportFormat::Html)), "all.html");
}

// Marked files only, below volume rows, unsorted, extensions shown: a marked file in an unmarked
// folder still lands under its own volume.
TEST_F(ReportGoldenTest, MarkedFilesUnderTheirVolumes) {
    ReportOptions options;
    options.rows = {false, true, false, true};
    options.included = {true, false, true, false, false, false, true, true, false, false, false, false,
                        false, false, false, true};
    options.markedOnly = true;
    options.sorting = false;
    options.fileExtensions = true;
    options.summary = true;
    ExpectGolden(Report(test::ReportFixtureTree(), options), "marked.txt");
    options.format = ReportFormat::Html;
    ExpectGolden(Report(test::ReportFixtureTree(), options), "marked.html");
}

TEST(ReportWriterTest, RunsThePhasesInOrder) {
    CountingProgress progress;
    ReportOptions options;
    Report(test::ReportFixtureTree(), options, &progress);
    // The phases come in this order even with default options.
    EXPECT_EQ(progress.phases, (std::vector<Msg>{Msg::CopySelectedObjects, Msg::Sorting, Msg::FormatReport,
                                                 Msg::WriteReportFile, Msg::ClearBuffer}));
}

TEST(ReportWriterTest, OnlyCollectionRowsGiveOneRow) {
    ReportOptions options;
    options.rows = {true, false, false, false};
    options.included.fill(false);
    const QByteArray report = Report(test::ReportFixtureTree(), options);
    // The name column is as wide as its longest entry, "Collection music.col" at 20 characters,
    // named after the collection file. The dash line matches that width.
    EXPECT_EQ(report, "Name                \r\n--------------------\r\nCollection music.col\r\n");
}

TEST(ReportWriterTest, AnEmptyCollectionGivesTheHeaderAlone) {
    ReportOptions options;
    options.rows = {true, true, true, true};
    options.summary = true;
    options.included.fill(false);
    options.included[13] = true;  // file count
    const QByteArray report = Report(test::HeaderOnlyTree(), options);
    // The name column fits "0 Object(s)" (11 characters) plus one blank, and File(s) adds 7,
    // giving 19 dashes. The count 0 is right aligned under File(s).
    EXPECT_EQ(report, "Name        File(s)\r\n-------------------\r\n"
                      "-------------------\r\n0 Object(s)       0\r\n");
}

TEST(ReportWriterTest, NumerationPadsToTheDigitsOfTheRowCount) {
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolume(tree, "V");
    AppendFolder(tree, 2, "F");
    for (int i = 0; i < 120; ++i) AppendFile(tree, 3, "f" + std::to_string(1000 + i));
    ReportOptions options;
    options.rows = {false, false, false, true};
    options.included.fill(false);
    options.numeration = true;
    const QList<QByteArray> lines = Report(tree, options).split('\n');
    // The header, the dash line, 120 file rows and the empty piece after the final line break make
    // 123.
    ASSERT_EQ(lines.size(), 123);
    // The name column is as wide as the summary's name "120 Object(s)", summary or not.
    EXPECT_EQ(lines[0], "Name" + QByteArray(9, ' ') + "    \r");  // then D + 1 blanks
    // Numbers take three digits, the width of 120, left aligned and followed by one blank. f1000
    // is padded to 13, the length of "120 Object(s)".
    EXPECT_EQ(lines[2], "1   f1000" + QByteArray(8, ' ') + "\r");
    EXPECT_EQ(lines[8], "7   f1006" + QByteArray(8, ' ') + "\r");
    EXPECT_EQ(lines[121], "120 f1119" + QByteArray(8, ' ') + "\r");
}

// The collection's total size and duration exceed 32 bits; the summary shows them whole.
TEST(ReportWriterTest, SummaryTotalsAre64Bit) {
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolume(tree, "V");
    AppendFolder(tree, 2, "F");
    for (int i = 0; i < 3; ++i) AppendFile(tree, 3, "f", {{2000000000, -2000000000, 4410, 1, 1, 3}, {}});
    ReportOptions options;
    options.rows = {false, false, false, true};
    options.included.fill(false);
    options.included[0] = options.included[1] = options.included[2] = true;
    options.summary = true;
    const QList<QByteArray> lines = Report(tree, options).split('\n');
    ASSERT_GE(lines.size(), 2);
    // 6000000000 is three times 2000000000 and lies past 32 bits. 6000000000 / 1024 = 5859375, and
    // 6000000000 seconds are 1666666 hours 40 minutes, the figures the line expects.
    EXPECT_TRUE(lines[lines.size() - 2].startsWith("3 Object(s) 5859375.00 1666666:40:00 ABR 8"))
        << lines[lines.size() - 2].toStdString();
}

TEST(ReportWriterTest, AStopLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.txt");
    WriteAll(path, "old report");
    // Stops are asked for at several points of the run. Each run ends as Stopped, with ClearBuffer
    // as its last phase.
    for (const int stopAfter : {0, 3, 20, 30}) {
        SafeFileWriter writer(path);
        ASSERT_TRUE(writer.Open());
        CountingProgress progress;
        progress.stopAfter = stopAfter;
        EXPECT_EQ(WriteReport(test::ReportFixtureTree(), AllRowsAndColumns(ReportFormat::Text), "c.col", writer, progress),
                  ReportOutcome::Stopped)
            << stopAfter;
        EXPECT_EQ(progress.phases.back(), Msg::ClearBuffer);
    }
    EXPECT_EQ(ReadAll(path), "old report");
    // No temporary file is left beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.txt"});
}

TEST(ReportWriterTest, AWriteErrorLeavesTheOldFile) {
    QTemporaryDir dir;
    // Relies on a tiny file system at the temporary directory filling up before the 500-file HTML
    // report is complete.
    const test::TinyFileSystem full(dir.path(), 8);
    if (!full.Ready()) GTEST_SKIP() << full.Why().toStdString();
    const QString path = dir.filePath("old.txt");
    WriteAll(path, "old report");
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolume(tree, "V");
    AppendFolder(tree, 2, "F");
    for (int i = 0; i < 500; ++i) AppendFile(tree, 3, "a rather long file name " + std::to_string(i) + ".mp3");
    SafeFileWriter writer(path);
    ASSERT_TRUE(writer.Open());
    CountingProgress progress;
    EXPECT_EQ(WriteReport(tree, AllRowsAndColumns(ReportFormat::Html), "c.col", writer, progress),
              ReportOutcome::WriteFailed);
    EXPECT_EQ(ReadAll(path), "old report");
}

TEST(ReportWriterTest, PlainDecimalsOnly) {
    // A plain decimal is an optional minus, then digits, then an optional dot followed by digits.
    // A sign alone, commas, times, exponents, blanks and text are rejected.
    for (const char* yes : {"0", "12", "1.50", "-3", "-0.25"}) EXPECT_TRUE(IsPlainDecimal(yes)) << yes;
    for (const char* no : {"", "-", "1,50", "00:03:25", "1.", ".5", "1.2.3", "1e5", " 1", "CBR 128"}) {
        EXPECT_FALSE(IsPlainDecimal(no)) << no;
    }
}

}  // namespace
}  // namespace velmora
