/*
 * Finds collection nodes on mounted drives and lists the disk paths of their files. LocateSources
 * walks each node up to its volume record with CataloguePathBelowRoot and matches that volume to a
 * drive with MatchingDrive. It joins the drive's mount point to the catalogue path, checks with
 * KindOnDisk that a folder or file of the right kind is there, and expands folders through
 * AppendFilesBelow. The drive list is fetched once, on the first node that needs it, and the later
 * nodes reuse it.
 */
#include "play/SourceLocation.h"

#include "core/DerivedValues.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "core/VolumeOperations.h"
#include "platform/CatalogueNames.h"

#include <QFile>

#include <sys/stat.h>

#include <string>

namespace velmora {
namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

const ReadableDrive* MatchingDrive(const std::vector<ReadableDrive>& drives, const QString& label, std::int32_t serial) {
    for (const ReadableDrive& drive : drives) {
        // A non-zero serial decides alone, even when the labels differ. Only serial 0 falls back
        // to the label, so "Music" matches "MUSIC".
        const bool matches = serial != 0 ? drive.volume.serial == serial
                                         : drive.volume.label.compare(label, Qt::CaseInsensitive) == 0;
        if (matches) return &drive;
    }
    return nullptr;
}

enum class Kind { Missing, Folder, File };

Kind KindOnDisk(const QByteArray& path) {
    struct stat status {};
    // Any stat failure counts as missing, and any existing entry that is not a directory counts as
    // a file.
    if (::stat(path.constData(), &status) != 0) return Kind::Missing;
    return S_ISDIR(status.st_mode) ? Kind::Folder : Kind::File;
}

// The node's catalogue path below its drive root: the volume's path part, then the names of the
// folders down to the node.
std::string CataloguePathBelowRoot(const CollectionTree& tree, Position node, Position& volume) {
    std::vector<std::string_view> names;
    Position position = node;
    // Climbs to the level-1 ancestor, collecting names bottom-up. For a level-1 node the loop
    // never runs and the node is its own volume.
    while (tree.Level(position) > 1) {
        names.push_back(RecordName(tree.Text(position)));
        position = tree.Parent(position);
    }
    volume = position;
    std::string path(VolumePathPart(RecordName(tree.Text(volume))));
    // Names are joined top-down with backslashes. A file b under folder a gives the volume's path
    // part followed by "\a\b".
    for (auto name = names.rbegin(); name != names.rend(); ++name) (path += '\\') += *name;
    return path;
}

// Every file below the folder node, in collection order, each path growing from its folder's.
void AppendFilesBelow(const CollectionTree& tree, Position folder, const QByteArray& folderPath,
                      std::vector<QByteArray>& paths) {
    const int baseLevel = tree.Level(folder);
    std::vector<QByteArray> folderPaths{folderPath};
    const Position end = tree.SubtreeEnd(folder);
    for (Position position = folder + 1; position < end; ++position) {
        const int depth = tree.Level(position) - baseLevel;
        // folderPaths[d-1] holds the path of the open folder at depth d-1 below the start. Cutting
        // the stack to depth drops folders whose subtrees ended, so back() is this node's parent
        // path. A direct child of the start node has depth 1 and grows from folderPath.
        folderPaths.resize(std::size_t(depth));
        QByteArray path = DiskPathOf(folderPaths.back(), RecordName(tree.Text(position)));
        // Nodes with children only extend the stack; leaves become paths.
        if (tree.HasChildren(position)) {
            folderPaths.push_back(std::move(path));
        } else {
            paths.push_back(std::move(path));
        }
    }
}

}  // namespace

QString LocationError::Text() const {
    if (!missingPath.isEmpty()) {
        return MessageText(Msg::SourceNotFound) + QStringLiteral(": ") + QFile::decodeName(missingPath);
    }
    QString text = MessageText(Msg::SourceNotFound) + QStringLiteral("\r\n") + MessageText(Msg::DriveLabel) +
                   QStringLiteral(": \"") + volumeLabel + u'"';
    if (volumeSerial != 0) {
        // The serial is cast to unsigned, so a negative serial prints as its 32-bit pattern: -1
        // shows as FFFFFFFF.
        text += QStringLiteral("\r\n") + MessageText(Msg::DriveSerial) + QStringLiteral(": ") +
                QString::number(std::uint32_t(volumeSerial), 16).toUpper();
    }
    return text;
}

LocatedSources LocateSources(const CollectionTree& tree, const std::vector<Position>& nodes,
                             const VolumeTable& volumes) {
    LocatedSources located;
    std::optional<std::vector<ReadableDrive>> drives;
    bool anyFound = false;
    LocationError notMounted;
    for (const Position node : nodes) {
        // The collection root has no volume and is skipped.
        if (tree.Level(node) < 1) continue;
        Position volume = kNoPosition;
        const std::string below = CataloguePathBelowRoot(tree, node, volume);
        const std::string_view volumeName = RecordName(tree.Text(volume));
        RecordNumberFields numbers{};
        RecordNumbers(tree.Text(volume), numbers);
        notMounted.volumeLabel = FromUtf8(VolumeLabelPart(volumeName));
        // The volume record's sixth number field is taken as the serial. Both fields are
        // overwritten per node, so a final not-mounted error names the last node's volume.
        notMounted.volumeSerial = numbers[5];

        if (!drives) drives = ReadableDrives(volumes);
        const ReadableDrive* drive = MatchingDrive(*drives, notMounted.volumeLabel, notMounted.volumeSerial);
        // A node whose volume is on no drive is skipped. The not-mounted error is reported only
        // when no node's volume was found at all.
        if (!drive) continue;
        anyFound = true;
        const QByteArray path = DiskPathOf(QFile::encodeName(drive->mount.mountPoint), below);
        const Kind kind = KindOnDisk(path);
        // A volume node counts as a folder even when it has no children.
        const bool folder = tree.HasChildren(node) || tree.Level(node) == 1;
        if (kind != (folder ? Kind::Folder : Kind::File)) {
            // One node that is absent, or of the wrong kind, discards every path found so far and
            // ends the call with that path as the error.
            located.paths.clear();
            located.error = LocationError{path, {}, 0};
            return located;
        }
        if (folder) {
            AppendFilesBelow(tree, node, path, located.paths);
        } else {
            located.paths.push_back(path);
        }
    }
    if (!anyFound) located.error = std::move(notMounted);
    return located;
}

}  // namespace velmora
