/*
 * Matches each volume of the collection to a mounted drive. The kept scan states in the
 * collection's store give the label each volume's drive had. ReadableDrives lists the drives, read
 * once and only when some volume can be matched. A drive matches on serial and label, and the
 * volume's folder must then exist on it. The two text functions turn the resulting state into
 * words for the command line or the windows.
 */
#include "scan/VolumeDrives.h"

#include "core/DerivedValues.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "core/VolumeOperations.h"
#include "platform/CatalogueNames.h"
#include "scan/ScanState.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace velmora {
namespace {

// The identities of the volumes whose scans the collection keeps.
std::vector<ScanState> KeptIdentities(const QString& collectionFile) {
    std::vector<ScanState> identities;
    if (collectionFile.isEmpty()) return identities;
    const QDir folder(VolumeStoreFolder(kScanStateStore, collectionFile));
    for (const QString& name : folder.entryList(QDir::Files)) {
        ScanState identity;
        // A file that does not read as a scan state identity is skipped, so a damaged state only
        // loses its label.
        if (ReadScanStateIdentity(folder.filePath(name), identity) == ScanStateRead::kRead)
            identities.push_back(std::move(identity));
    }
    return identities;
}

// The label the volume's drive had when it was scanned: the kept one, preferring the name's label
// part when several drives of this serial number were scanned from this folder.
QString ScannedLabel(const std::vector<ScanState>& identities, std::int32_t serial, std::string_view volumeName) {
    const std::string_view pathPart = VolumePathPart(volumeName);
    const QString labelPart = QString::fromUtf8(VolumeLabelPart(volumeName));
    std::optional<QString> kept;
    for (const ScanState& identity : identities) {
        // Only identities of this serial and folder count; e.g. with two such identities, the last
        // one whose label equals the name's label part wins, and without any equal label the first
        // one found is kept.
        if (identity.serial != serial || VolumePathPart(identity.pathPart) != pathPart) continue;
        if (!kept || identity.label == labelPart) kept = identity.label;
    }
    // Without a kept identity, the label part of the volume's name is used.
    return kept.value_or(labelPart);
}

bool IsFolder(const QByteArray& path) {
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::vector<VolumeDrive> FindVolumeDrives(const CollectionTree& tree, const VolumeTable& volumes,
                                          const QString& collectionFile) {
    std::vector<VolumeDrive> found;
    if (tree.IsEmpty()) return found;
    const std::vector<ScanState> identities = KeptIdentities(collectionFile);
    std::optional<std::vector<ReadableDrive>> drives;
    for (Position volume = tree.FirstChild(0); volume != kNoPosition; volume = tree.NextSibling(volume)) {
        const std::string_view text = tree.Text(volume);
        RecordNumberFields numbers{};
        RecordNumbers(text, numbers);
        VolumeDrive drive;
        drive.volume = volume;
        drive.serial = numbers[5];
        drive.label = ScannedLabel(identities, drive.serial, RecordName(text));
        // The serial is checked first, so a volume with neither a serial nor a label reports
        // kNoSerial.
        if (drive.serial == 0) {
            drive.state = DriveState::kNoSerial;
        } else if (drive.label.isEmpty()) {
            drive.state = DriveState::kNoLabel;
        } else {
            // The drives are read at the first volume that needs them, so a collection with no
            // matchable volume never reads them.
            if (!drives) drives = ReadableDrives(volumes);
            for (const ReadableDrive& candidate : *drives) {
                if (candidate.volume.serial != drive.serial ||
                    candidate.volume.OwnLabel().compare(drive.label, Qt::CaseInsensitive) != 0) {
                    continue;
                }
                drive.mountPoint = candidate.mount.mountPoint;
                drive.source = DiskPathOf(QFile::encodeName(drive.mountPoint), VolumePathPart(RecordName(text)));
                drive.state = IsFolder(drive.source) ? DriveState::kMounted : DriveState::kFolderMissing;
                // A drive holding the folder ends the search. Otherwise the last matching drive
                // leaves kFolderMissing, and with no matching drive the default kOffline stays.
                if (drive.state == DriveState::kMounted) break;
            }
        }
        found.push_back(std::move(drive));
    }
    return found;
}

QString DriveStateText(const VolumeDrive& drive) {
    switch (drive.state) {
        case DriveState::kMounted: return drive.mountPoint;
        case DriveState::kOffline: return QStringLiteral("offline");
        case DriveState::kFolderMissing: return QStringLiteral("folder missing: ") + QFile::decodeName(drive.source);
        case DriveState::kNoSerial: return QStringLiteral("no serial number");
        case DriveState::kNoLabel: return QStringLiteral("no label");
    }
    // Reached only for a value outside the enum's listed states.
    return {};
}

QString DriveStateCaption(const VolumeDrive& drive) {
    switch (drive.state) {
        case DriveState::kMounted: return drive.mountPoint;
        case DriveState::kOffline: return MessageText(Msg::Offline);
        case DriveState::kFolderMissing:
            return MessageText(Msg::FolderMissing) + QStringLiteral(": ") + QFile::decodeName(drive.source);
        case DriveState::kNoSerial: return MessageText(Msg::NoSerialNumber);
        case DriveState::kNoLabel: return MessageText(Msg::NoLabel);
    }
    return {};
}

}  // namespace velmora
