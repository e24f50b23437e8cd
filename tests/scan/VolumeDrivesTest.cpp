// Which catalogued volumes are on the drives mounted now: matched by serial number and label (the
// label the drive had when the volume was scanned), never by one of them alone.
#include "scan/ScanState.h"
#include "scan/VolumeDrives.h"
#include "support/CollectionBuilder.h"
#include "support/FakeVolumeTable.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The one serial shared by the DISC drive, the stored scan state and the volumes meant to match
// it. Each of the cases kSerial + 1, 0 and 77 gives a volume that must not be found on DISC.
constexpr std::int32_t kSerial = 0x5EED;

TEST(VolumeDrivesTest, VolumesAreFoundOnTheDriveWithTheirSerialAndLabel) {
    QTemporaryDir dir, cache;
    test::ScopedEnvironment environment;
    // Sends XDG_CACHE_HOME to a temporary folder for the test's lifetime, so anything kept under
    // the user cache goes away with the test.
    environment.Set("XDG_CACHE_HOME", QFile::encodeName(cache.path()).constData());
    const QString collection = dir.filePath("music.col");
    const QString disc = dir.filePath("disc"), bare = dir.filePath("bare");
    // Music and Music/Rock exist on disc but Pop does not, which is what sets the third case apart
    // as kFolderMissing.
    for (const QString& folder : {disc + "/Music/Rock", bare + "/Music"}) ASSERT_TRUE(QDir().mkpath(folder));

    test::FakeVolumeTable volumes;
    volumes.Add({"/", "/dev/root", "ext4"}, VolumeInformation{"host", 1});
    volumes.Add({disc, "/dev/sdb1", "ext4"}, VolumeInformation{"DISC", kSerial});
    volumes.Add({bare, "/dev/sdc1", "ext4"}, VolumeInformation{"bare", 77, true});

    // The volume named by the user was scanned from the drive labelled DISC.
    ScanState kept;
    // A scan state keyed by serial, label DISC and path part "\Music\Rock". The volume renamed "My
    // Rock\Music\Rock" is tied back to label DISC through it, as checked on found[1].label.
    kept.serial = kSerial;
    kept.label = "DISC";
    kept.pathPart = "\\Music\\Rock";
    kept.entries.push_back({});
    kept.entries[0].kind = ScanStateEntry::kFolder;
    kept.entries[0].link = 1;
    kept.names = std::string(1, '\0');
    // WriteScanState is expected to return 0. The file name is derived from the collection path
    // together with the same serial, label and path part.
    ASSERT_EQ(WriteScanState(ScanStateFile(collection, {kSerial, "DISC", "\\Music\\Rock"}), kept), 0);

    CollectionTree tree = test::HeaderOnlyTree();
    struct Case {
        const char* name;
        std::int32_t serial;
        DriveState state;
        QString source;
    };
    const std::vector<Case> cases = {
        {"DISC\\Music", kSerial, DriveState::kMounted, disc + "/Music"},
        {"My Rock\\Music\\Rock", kSerial, DriveState::kMounted, disc + "/Music/Rock"},
        {"DISC\\Pop", kSerial, DriveState::kFolderMissing, disc + "/Pop"},
        {"OTHER LABEL", kSerial, DriveState::kOffline, {}},
        {"DISC", kSerial + 1, DriveState::kOffline, {}},
        {"Volume", 0, DriveState::kNoSerial, {}},
        {"\\Music", 77, DriveState::kNoLabel, {}},
    };
    // One catalogued volume per case, in case order, with only the serial differing in the record
    // fields.
    for (const Case& c : cases) test::AppendVolume(tree, c.name, {0, 0, 0, 1, 46000, c.serial});

    // One result per catalogued volume, in tree order, so found[i] can be paired with cases[i] and
    // tree child i.
    const std::vector<VolumeDrive> found = FindVolumeDrives(tree, volumes, collection);
    ASSERT_EQ(found.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(found[i].volume, tree.Child(0, int(i)));
        EXPECT_EQ(found[i].state, cases[i].state);
        EXPECT_EQ(QFile::decodeName(found[i].source), cases[i].source);
        // Only found volumes carry a source, and all of them are on disc, so their mount point
        // must be disc.
        if (!cases[i].source.isEmpty()) {
            EXPECT_EQ(found[i].mountPoint, disc);
        }
    }
    EXPECT_EQ(found[1].label, "DISC");
    // A mounted volume is described by its mount point path; the other states by fixed phrases.
    EXPECT_EQ(DriveStateText(found[0]), disc);
    EXPECT_EQ(DriveStateText(found[3]), "offline");
    EXPECT_EQ(DriveStateText(found[5]), "no serial number");
    EXPECT_EQ(DriveStateText(found[6]), "no label");
}

}  // namespace
}  // namespace velmora
