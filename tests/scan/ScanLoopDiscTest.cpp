// Volume identity of a real file system: an ext4 image with a known label and UUID, mounted at
// two mount points, gives the same volume name and serial number through either. Needs root.
#include "core/CollectionHeader.h"
#include "core/RecordCodec.h"
#include "platform/SystemVolumes.h"
#include "scan/ScanSource.h"
#include "scan/SourceVolume.h"
#include "support/LoopDisc.h"
#include "support/ScanFakes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::NoProgress;

TEST(ScanLoopDiscTest, TheSameDiscAtTwoMountPointsGivesTheSameVolume) {
    QTemporaryDir dir;
    const QString first = dir.filePath("first");
    const QString second = dir.filePath("second disc");
    const test::LoopDisc disc(dir, {first, second});
    if (!disc.Error().isEmpty()) GTEST_SKIP() << "no loop-mounted disc here: " << disc.Error().toStdString();

    const SystemVolumeTable volumes;
    CollectionTree tree;
    tree.Append(0, NewHeader(1));
    NoProgress progress;
    const std::string label = test::LoopDisc::kLabel;
    for (const QString& mountPoint : {first, second}) {
        SCOPED_TRACE(mountPoint.toStdString());
        const std::optional<SourceVolume> source =
            ReadSourceVolume(volumes, QFile::encodeName(mountPoint + "/Music/Rock"));
        ASSERT_TRUE(source);
        EXPECT_EQ(source->volume.serial, test::LoopDisc::kSerial);
        EXPECT_EQ(source->pathPart, "\\Music\\Rock");

        for (const auto& [folder, name] :
             {std::pair{mountPoint + "/Music/Rock", label + "\\Music\\Rock"}, std::pair{mountPoint, label}}) {
            ScanRequest request;
            request.source = QFile::encodeName(folder);
            ScanOutcome outcome = ScanSource(volumes, request, test::FakeAnalysers(), progress, {});
            const Position volume = AddScannedVolume(tree, request, outcome);
            ASSERT_NE(volume, kNoPosition);
            const std::string_view text = tree.Text(volume);
            EXPECT_EQ(RecordName(text), name);
            RecordNumberFields numbers{};
            RecordNumbers(text, numbers);
            EXPECT_EQ(numbers[5], test::LoopDisc::kSerial);
            EXPECT_EQ(numbers[3], 1);
        }
        // The disc's volumes are found again from either mount point.
        EXPECT_EQ(VolumesOfSource(tree, *source).size(), mountPoint == first ? 1u : 2u);
    }
}

}  // namespace
}  // namespace velmora
