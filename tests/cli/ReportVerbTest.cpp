/*
 * Checks that velmora-cli report writes byte for byte what WriteReport writes in process for the
 * matching ReportOptions. It also checks that bad options are usage errors that leave no output,
 * and that a target inside a folder made immutable keeps its old contents. SetUp saves the report
 * fixture tree as a collection file. InProcess reopens that file and writes a report through
 * SafeFileWriter with a progress sink that never asks to stop, so the command line and the
 * in-process path start from the same saved data.
 */
#include "core/Collection.h"
#include "platform/files/SafeFileWriter.h"
#include "report/ReportWriter.h"
#include "support/CliRun.h"
#include "support/FileSystemTraps.h"
#include "support/ReportFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace velmora;
using test::Cli;
using test::CliRun;

// Gives empty bytes when the file cannot be opened.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Ignores every progress report and never requests a stop, so WriteReport is never halted from
// here.
class NoProgress final : public ReportProgress {
    void PhaseChanged(Msg) override {}
    void ObjectChanged(std::string_view) override {}
    void ProgressChanged(int, int) override {}
    bool StopRequested() const override { return false; }
};

class ReportVerbTest : public ::testing::Test {
protected:
    void SetUp() override {
        collection_ = dir_.filePath("music.col");
        Collection collection;
        collection.Tree() = test::ReportFixtureTree();
        ASSERT_TRUE(collection.Save(collection_, false).ok);
    }

    // Writes to the same in-process file on each call, replacing the previous result.
    QByteArray InProcess(const ReportOptions& options) {
        Collection collection;
        EXPECT_TRUE(collection.Open(collection_).ok);
        const QString path = dir_.filePath("in-process");
        SafeFileWriter writer(path);
        EXPECT_TRUE(writer.Open());
        NoProgress progress;
        EXPECT_EQ(WriteReport(collection.Tree(), options, collection.CurrentCollection(), writer, progress),
                  ReportOutcome::Written);
        return ReadAll(path);
    }

    QTemporaryDir dir_;
    QString collection_;
};

// The options of the command line give the same file as the same choices in the dialog.
TEST_F(ReportVerbTest, WritesWhatTheDialogWould) {
    const QString out = dir_.filePath("out.dif");
    const CliRun run = Cli({"report", collection_, out, "--format", "dif", "--rows", "file,collection", "--columns",
                            "7,1,16", "--marked", "--no-sort", "--numeration"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ReportOptions options;
    options.format = ReportFormat::Dif;
    // --rows file,collection sets the first and the fourth row kind.
    options.rows = {true, false, false, true};
    options.included.fill(false);
    // Column numbers on the command line count from 1, while included counts from 0: 7, 1 and 16
    // are indices 6, 0 and 15.
    options.included[6] = options.included[0] = options.included[15] = true;
    // The named columns lead in the given order, and the other thirteen follow in the sequence
    // shown.
    options.order = {7, 1, 16, 2, 3, 13, 14, 15, 4, 5, 6, 8, 9, 10, 11, 12};
    options.markedOnly = true;
    options.sorting = false;
    options.numeration = true;
    EXPECT_EQ(ReadAll(out).toStdString(), InProcess(options).toStdString());

    const QString defaults = dir_.filePath("defaults.txt");
    ASSERT_EQ(Cli({"report", collection_, defaults}).exitCode, 0);
    // With no options, the command line must match default ReportOptions.
    EXPECT_EQ(ReadAll(defaults), InProcess(ReportOptions{}));
}

TEST_F(ReportVerbTest, UsageErrors) {
    const QString out = dir_.filePath("out.txt");
    // Each exits 2: no output path, pdf as a format, an unknown row kind, column 17 past the
    // sixteen columns, a repeated column, and an unknown option.
    for (const QStringList& arguments : {QStringList{"report", collection_},
                                         QStringList{"report", collection_, out, "--format", "pdf"},
                                         QStringList{"report", collection_, out, "--rows", "disc"},
                                         QStringList{"report", collection_, out, "--columns", "1,17"},
                                         QStringList{"report", collection_, out, "--columns", "2,2"},
                                         QStringList{"report", collection_, out, "--bogus"}}) {
        EXPECT_EQ(Cli(arguments).exitCode, 2) << arguments.join(' ').toStdString();
    }
    // None of the rejected runs created the output file.
    EXPECT_FALSE(QFile::exists(out));
    const CliRun help = Cli({"report", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--format text|dif|html"));
}

TEST_F(ReportVerbTest, AnUnwritableTargetIsLeftAsItWas) {
    QDir(dir_.path()).mkdir("locked");
    const QString out = dir_.filePath("locked/out.txt");
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    const test::ImmutableFolder locked(dir_.filePath("locked"));
    // Skips where the folder cannot be made immutable, giving the reason.
    if (!locked.Ready()) GTEST_SKIP() << locked.Why().toStdString();
    const CliRun run = Cli({"report", collection_, out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Can not save in the file: " + out.toUtf8())) << run.err.toStdString();
    // The failed save left the earlier contents in place.
    EXPECT_EQ(ReadAll(out), "previous");
}

}  // namespace
