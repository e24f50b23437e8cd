#pragma once

// The changes of the collection that work volume by volume: deleting, merging and relabelling
// volumes, sorting the whole collection, renaming a list item in place, and finding the medium of
// a volume among the drives. Each keeps the header's totals in step; the window refreshes after.

#include "core/CollectionTree.h"
#include "platform/Volumes.h"

#include <QByteArray>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Deletes the volumes (level 1) with their subtrees. The header loses their sizes, durations and
// files and one volume each; totals below 0 are written as 0; N5 becomes today.
void DeleteVolumes(CollectionTree& tree, std::vector<Position> volumes, int today);

// Moves the contents of the volumes, in collection order, into one new last volume named `name`
// and deletes them. The new volume sums their N1..N4, is dated today with serial number 0, and is
// marked when any of them was. The header counts one volume for all of them; N5 becomes today.
// Returns the new volume's position.
Position MergeVolumes(CollectionTree& tree, std::vector<Position> volumes, std::string_view name, int today);

// Orders the children of every node: nodes with children first, then by name in the user's
// locale, case ignored; equal names keep their order.
void SortCollection(CollectionTree& tree);

// The label part of a volume name: up to its first backslash, the whole name without one.
std::string_view VolumeLabelPart(std::string_view volumeName);
// The volume name with its label part replaced by the typed label (backslashes turned into
// blanks, trimmed), its path part kept; none when the label stays the same (case counts).
std::optional<std::string> RelabelledVolumeName(std::string_view volumeName, std::string_view typedLabel);

// A list item's record after its caption was edited in place: the trimmed caption as the name,
// followed, when the caption hid the extension, by the old name's extension; numbers, texts and
// mark kept. None when the trimmed caption is empty (nothing changes).
std::optional<std::string> RecordWithEditedCaption(std::string_view record, std::string_view caption,
                                                   bool extensionHidden);

// Where a volume's source is now, as the file system spells it: on the first drive, in drive
// order, whose volume can be read and carries the volume's serial number (N6), the disk path of
// the volume's path part (DiskPathOf). None when no drive carries it.
std::optional<QByteArray> FindVolumeSource(const VolumeTable& volumes, std::string_view volumeRecord);

}  // namespace velmora
