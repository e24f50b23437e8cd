// velmora-cli volumes and scan --update-mounted with a real drive: a loop-mounted ext4 image,
// catalogued twice (the drive and a folder of it), then taken away. Needs root.
#include "support/CliRun.h"
#include "support/LoopDisc.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::Cli;
using test::CliRun;
using test::OutputLines;

// Needs root. The test is skipped when LoopDisc reports an error.
TEST(VolumesVerbTest, VolumesSayWhereTheirDriveIsAndTheMountedOnesAreUpdated) {
    QTemporaryDir dir;
    const QString collection = dir.filePath("music.col");
    const QByteArray label = test::LoopDisc::kLabel;
    const QByteArray mountPoint = dir.filePath("disc").toUtf8();
    {
        // The disc object lives in this inner scope, so it is gone before the offline checks that
        // follow.
        const test::LoopDisc disc(dir, {mountPoint});
        if (!disc.Error().isEmpty()) GTEST_SKIP() << "no loop-mounted disc here: " << disc.Error().toStdString();
        ASSERT_EQ(Cli({"scan", collection, mountPoint}).exitCode, 0);
        // A second, named volume is made from a folder on the same drive.
        const CliRun named = Cli({"scan", collection, mountPoint + "/Music/Rock", "--name", "Rock mix"});
        ASSERT_EQ(named.exitCode, 0) << named.err.toStdString();

        const CliRun volumes = Cli({"volumes", collection});
        EXPECT_EQ(volumes.exitCode, 0) << volumes.err.toStdString();
        // Both volumes report the drive's label, the serial F2345678, one file and the mount point
        // where the drive is now.
        EXPECT_EQ(OutputLines(volumes), (QList<QByteArray>{"name\tlabel\tserial\tfiles\tmounted",
                                                    label + "\t" + label + "\tF2345678\t1\t" + mountPoint,
                                                    "Rock mix\\Music\\Rock\t" + label + "\tF2345678\t1\t" + mountPoint}));

        // With no source given, every volume whose drive is mounted is rescanned from its own
        // source, one line each.
        const CliRun updated = Cli({"scan", collection, "--update-mounted"});
        EXPECT_EQ(updated.exitCode, 0) << updated.err.toStdString();
        const QList<QByteArray> lines = OutputLines(updated);
        ASSERT_EQ(lines.size(), 3) << updated.out.toStdString();
        EXPECT_EQ(lines[0], "volume\tsource\tresult");
        EXPECT_TRUE(lines[1].startsWith(label + "\t" + mountPoint + "\tupdated, 1 files (")) << lines[1].toStdString();
        EXPECT_TRUE(lines[2].startsWith("Rock mix\\Music\\Rock\t" + mountPoint + "/Music/Rock\tupdated, 1 files ("))
            << lines[2].toStdString();
    }

    const CliRun offline = Cli({"volumes", collection});
    EXPECT_EQ(offline.exitCode, 0);
    // Once the disc is gone, each volume's last column reads offline.
    EXPECT_TRUE(OutputLines(offline).value(1).endsWith("\toffline")) << offline.out.toStdString();
    const CliRun nothing = Cli({"scan", collection, "--update-mounted"});
    // Exit 3 when nothing could be updated. An offline volume's line has an empty source column.
    EXPECT_EQ(nothing.exitCode, 3) << nothing.err.toStdString();
    EXPECT_EQ(OutputLines(nothing).value(2), "Rock mix\\Music\\Rock\t\toffline");
}

}  // namespace
}  // namespace velmora
