/*
 * Applies volume-level edits to a CollectionTree. Each edit reads the record numbers it needs
 * before changing the tree, because deleting or moving subtrees shifts positions, and then
 * rewrites the header record at position 0 through ChangedHeader. Sorting works from keys taken
 * once per position, and the name helpers split a volume name at its first backslash into a label
 * part and a path part.
 */
#include "core/VolumeOperations.h"

#include "core/CollectionHeader.h"
#include "core/DerivedValues.h"
#include "core/RecordCodec.h"
#include "platform/CatalogueNames.h"
#include "platform/LocaleTextOrder.h"
#include "platform/Text.h"

#include <QFile>

#include <algorithm>

namespace velmora {
namespace {

RecordNumberFields NumbersOf(std::string_view record) {
    RecordNumberFields numbers{};
    RecordNumbers(record, numbers);
    return numbers;
}

// Saturates to the int32 range, so sums too large for a record field are written as the nearest
// limit.
std::int32_t Clamped(std::int64_t value) {
    return std::int32_t(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void DeleteVolumes(CollectionTree& tree, std::vector<Position> volumes, int today) {
    HeaderTotals change{};
    // Each volume takes away its N1, N2 and N4 and one from the volume count. These totals are
    // read before DeleteSubtrees shifts positions.
    for (const Position volume : volumes) {
        const RecordNumberFields numbers = NumbersOf(tree.Text(volume));
        change[0] -= numbers[0];
        change[1] -= numbers[1];
        change[2] -= 1;
        change[3] -= numbers[3];
    }
    tree.DeleteSubtrees(std::move(volumes));
    tree.SetText(0, ChangedHeader(tree.Text(0), change, today));
}

Position MergeVolumes(CollectionTree& tree, std::vector<Position> volumes, std::string_view name, int today) {
    // The emptied positions computed below rely on this ascending order.
    std::sort(volumes.begin(), volumes.end());
    const std::int64_t count = std::int64_t(volumes.size());
    HeaderTotals sums{};
    bool marked = false;
    // Where each volume lies once the contents of those before it have moved out.
    std::vector<Position> emptied;
    int moved = 0;
    for (const Position volume : volumes) {
        const RecordNumberFields numbers = NumbersOf(tree.Text(volume));
        for (std::size_t i = 0; i < sums.size(); ++i) sums[i] += numbers[i];
        marked = marked || tree.IsMarked(volume);
        // A volume's position drops by the descendants of every earlier volume once MoveChildren
        // takes them out. Volumes at 1 with 3 descendants and at 6 with 1 give emptied positions 1
        // and 3, and moved ends at 4.
        emptied.push_back(volume - moved);
        moved += tree.SubtreeEnd(volume) - volume - 1;
    }
    const std::string record = BuildVolumeRecord(
        name, {Clamped(sums[0]), Clamped(sums[1]), Clamped(sums[2]), Clamped(sums[3]), today, 0});
    const Position merged = tree.AppendChild(0, marked ? Marked(record) : record);
    tree.MoveChildren(std::move(volumes), merged);
    tree.DeleteSubtrees(std::move(emptied));
    // The N1 to N4 totals stay the same because the contents stay in the tree; merging 3 volumes
    // changes the volume count by 1 - 3 = -2.
    tree.SetText(0, ChangedHeader(tree.Text(0), {0, 0, 1 - count, 0}, today));
    // The merged volume was appended last and every moved node follows it. Once the emptied
    // volumes are gone, it lies `moved` places before the last node.
    return tree.Count() - 1 - moved;
}

void SortCollection(CollectionTree& tree) {
    if (tree.IsEmpty()) return;
    const LocaleTextOrder& order = LocaleTextOrder::System();
    std::vector<LocaleTextOrder::Key> keys;
    keys.reserve(std::size_t(tree.Count()));
    // Keys and the children flags are taken per original position before sorting, because the
    // comparator looks them up by the positions SortDescendants passes to it.
    for (Position p = 0; p < tree.Count(); ++p) {
        keys.push_back(order.MakeKey(QString::fromUtf8(RecordName(tree.Text(p)))));
    }
    std::vector<bool> hasChildren(std::size_t(tree.Count()));
    for (Position p = 0; p < tree.Count(); ++p) hasChildren[std::size_t(p)] = tree.HasChildren(p);
    tree.SortDescendants(0, [&](Position a, Position b) {
        // A node with children sorts before one without; between nodes of the same kind, the
        // locale keys decide.
        if (hasChildren[std::size_t(a)] != hasChildren[std::size_t(b)]) return bool(hasChildren[std::size_t(a)]);
        return LocaleTextOrder::Compare(keys[std::size_t(a)], keys[std::size_t(b)]) < 0;
    });
}

std::string_view VolumeLabelPart(std::string_view volumeName) {
    return volumeName.substr(0, volumeName.find('\\'));
}

std::optional<std::string> RelabelledVolumeName(std::string_view volumeName, std::string_view typedLabel) {
    std::string label(typedLabel);
    // A backslash in the typed label would end the label part early, so it becomes a blank. For
    // example, "OLD\music" relabelled "New" becomes "New\music".
    std::replace(label.begin(), label.end(), '\\', ' ');
    label = std::string(TrimBlanksAndControls(label));
    if (label == VolumeLabelPart(volumeName)) return std::nullopt;
    const std::string_view pathPart = VolumePathPart(volumeName);
    return pathPart.empty() ? label : label + '\\' + std::string(pathPart);
}

std::optional<std::string> RecordWithEditedCaption(std::string_view record, std::string_view caption,
                                                   bool extensionHidden) {
    std::string name(TrimBlanksAndControls(caption));
    if (name.empty()) return std::nullopt;
    if (extensionHidden) {
        const std::string_view oldName = RecordName(record);
        // The extension runs from the old name's last dot, dot included: old "song.mp3" with
        // caption " track " gives "track.mp3". An old name without a dot adds nothing.
        const std::size_t dot = oldName.rfind('.');
        if (dot != std::string_view::npos) name += oldName.substr(dot);
    }
    return RenamedRecord(record, name);
}

std::optional<QByteArray> FindVolumeSource(const VolumeTable& volumes, std::string_view volumeRecord) {
    // N6 (index 5) holds the serial compared against each drive; drives whose volume information
    // cannot be read are skipped.
    const std::int32_t serial = NumbersOf(volumeRecord)[5];
    for (const Mount& drive : DriveList(volumes)) {
        const std::optional<VolumeInformation> volume = volumes.ReadVolumeInformation(drive);
        if (volume && volume->serial == serial) {
            return DiskPathOf(QFile::encodeName(drive.mountPoint),
                              VolumePathPart(RecordName(volumeRecord)));
        }
    }
    return std::nullopt;
}

}  // namespace velmora
