/*
 * Walks the subtree of one volume node in tree order and gives each leaf node its path below the
 * volume. Each component of the path is the disk form of the catalogued name. folders holds one
 * path prefix per depth, and a prefix is replaced each time the walk enters a folder at that
 * depth.
 */
#include "fingerprint/VolumeFiles.h"

#include "core/RecordCodec.h"
#include "platform/CatalogueNames.h"

#include <string>
#include <vector>

namespace velmora {

void ForEachVolumeFile(const CollectionTree& tree, Position volume,
                       const std::function<void(Position, std::string_view)>& take) {
    // The path of the folder at each level below the volume, each ending with "/".
    std::vector<std::string> folders(1);
    const int volumeLevel = tree.Level(volume);
    const Position end = tree.SubtreeEnd(volume);
    // The nodes of the subtree are the consecutive positions from volume+1 up to SubtreeEnd.
    for (Position node = volume + 1; node < end; ++node) {
        const std::size_t depth = std::size_t(tree.Level(node) - volumeLevel);
        const QByteArray name = DiskName(RecordName(tree.Text(node)));
        // A node with children is taken as a folder and any other node as a file.
        if (tree.HasChildren(node)) {
            folders.resize(depth + 1);
            // folders[0] is empty, so a folder "Rock" at depth 1 gives "Rock/" and its child
            // "Live" gives "Rock/Live/". The resize drops the deeper prefixes left by an earlier
            // branch.
            folders[depth] = folders[depth - 1] + name.toStdString() + '/';
        } else {
            const std::string path = folders[depth - 1] + name.toStdString();
            take(node, path);
        }
    }
}

}  // namespace velmora
