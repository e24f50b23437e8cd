/*
 * Presents the collection tree's volumes and folders, leaving out the files, as a Qt item model
 * for the view tree. Rebuild walks the tree once and fills a flat node array with parent, row and
 * child links, along with a table from tree position to node. Every index carries its node's slot
 * in internalId, so index, parent and data are plain array lookups. Captions and icons are read
 * from the tree when asked for, so text changes need only a layout signal, while shape changes
 * need Rebuild. The drive states and the full-path switch affect only the volume rows.
 */
#include "app/ViewTreeModel.h"

#include "browser/BrowserTexts.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "core/VolumeOperations.h"
#include "widgets/AppIcons.h"

namespace velmora {
namespace {

QString DriveTip(const VolumeDrive& drive) {
    const QString caption = DriveStateCaption(drive);
    // A mounted drive's caption follows a "mounted at" label; any other state shows its caption
    // alone.
    return drive.state == DriveState::kMounted ? MessageText(Msg::MountedAt) + QStringLiteral(": ") + caption
                                               : caption;
}

// A folder shows open while selected.
QIcon FolderIcon() {
    QIcon icon = LoadIcon(AppIcon::Folder);
    const QIcon open = LoadIcon(AppIcon::OpenFolder);
    // The open folder's pixmaps are added in Selected mode at the small sizes from 16 to 32, so a
    // selected row draws the open folder.
    for (int size : {16, 22, 24, 32}) icon.addPixmap(open.pixmap(size, size), QIcon::Selected);
    return icon;
}

}  // namespace

// The marked and mounted icons are built from icons that are already set, because members are
// initialised in declaration order: volume and folder first, and the mounted volume before its
// marked form.
ViewTreeModel::ViewTreeModel(const CollectionTree& tree, QObject* parent)
    : QAbstractItemModel(parent),
      tree_(tree),
      volumeIcon_(LoadIcon(AppIcon::Volume)),
      folderIcon_(FolderIcon()),
      markedVolumeIcon_(WithMarkOverlay(volumeIcon_)),
      markedFolderIcon_(WithMarkOverlay(folderIcon_)),
      mountedVolumeIcon_(WithMountedOverlay(volumeIcon_)),
      markedMountedVolumeIcon_(WithMarkOverlay(mountedVolumeIcon_)) {}

void ViewTreeModel::Rebuild() {
    beginResetModel();
    drives_.clear();
    nodes_.clear();
    roots_.clear();
    // Every position starts without a node, and the loop fills the entries for nodes that have
    // children.
    nodeOfPosition_.assign(size_t(tree_.Count()), -1);
    // Starts at 1 because position 0 is the header; a parent's node is looked up in
    // nodeOfPosition_, so a parent must come before its children in position order.
    for (Position position = 1; position < tree_.Count(); ++position) {
        // Files and empty folders get no row.
        if (!tree_.HasChildren(position)) continue;
        // Volumes (level 1) are roots, and deeper nodes hang under their parent's node. Example: a
        // volume at 1 with a folder at 3 gives node 0 at row 0 of roots_, and node 1 at row 0 of
        // node 0's children.
        const int parent = tree_.Level(position) > 1 ? nodeOfPosition_[size_t(tree_.Parent(position))] : -1;
        const int node = int(nodes_.size());
        nodes_.push_back({position, parent, 0, {}});  // may move the nodes: siblings looked up after
        std::vector<int>& siblings = parent < 0 ? roots_ : nodes_[size_t(parent)].children;
        // A node's row is the number of siblings placed before it.
        nodes_.back().row = int(siblings.size());
        siblings.push_back(node);
        nodeOfPosition_[size_t(position)] = node;
    }
    endResetModel();
}

void ViewTreeModel::SetFullPath(bool fullPath) {
    if (fullPath_ == fullPath) return;
    fullPath_ = fullPath;
    // Only volume captions depend on the full-path switch, so only the root rows are reported as
    // changed.
    if (!roots_.empty()) emit dataChanged(index(0, 0), index(int(roots_.size()) - 1, 0), {Qt::DisplayRole});
}

void ViewTreeModel::RefreshTexts() {
    // One signal for the whole tree: views repaint what they show.
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

void ViewTreeModel::SetVolumeDrives(const std::vector<VolumeDrive>& drives) {
    drives_.clear();
    // Keyed by volume position; emplace keeps an existing key, so a second entry for the same
    // volume does not replace the first.
    for (const VolumeDrive& drive : drives) drives_.emplace(drive.volume, drive);
    if (!roots_.empty()) {
        // Icons and tool tips come from drives_, and only volume rows use them.
        emit dataChanged(index(0, 0), index(int(roots_.size()) - 1, 0), {Qt::DecorationRole, Qt::ToolTipRole});
    }
}

QModelIndex ViewTreeModel::IndexOf(Position position) const {
    // Positions outside the table give an invalid index, as do files and the header, whose entries
    // are -1.
    if (position < 0 || size_t(position) >= nodeOfPosition_.size()) return {};
    const int node = nodeOfPosition_[size_t(position)];
    return node < 0 ? QModelIndex() : createIndex(nodes_[size_t(node)].row, 0, quintptr(node));
}

Position ViewTreeModel::PositionOf(const QModelIndex& index) const {
    // internalId is the node's slot in nodes_, as given to createIndex.
    return index.isValid() ? nodes_[size_t(index.internalId())].position : kNoPosition;
}

QString ViewTreeModel::Caption(Position position) const {
    std::string_view name = RecordName(tree_.Text(position));
    // Only level-1 records are cut to their label part; folders always show their whole name.
    if (tree_.Level(position) == 1 && !fullPath_) name = VolumeLabelPart(name);
    return DisplayedName(name);
}

QModelIndex ViewTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // An invalid parent means the top level, the volumes.
    const std::vector<int>& siblings = parent.isValid() ? nodes_[size_t(parent.internalId())].children : roots_;
    if (column != 0 || row < 0 || size_t(row) >= siblings.size()) return {};
    return createIndex(row, 0, quintptr(siblings[size_t(row)]));
}

QModelIndex ViewTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const int parent = nodes_[size_t(child.internalId())].parent;
    // A volume's parent is the invisible root; a folder's parent index is rebuilt from that node's
    // stored row.
    return parent < 0 ? QModelIndex() : createIndex(nodes_[size_t(parent)].row, 0, quintptr(parent));
}

int ViewTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children.
    if (parent.column() > 0) return 0;
    return int(parent.isValid() ? nodes_[size_t(parent.internalId())].children.size() : roots_.size());
}

int ViewTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant ViewTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Position position = PositionOf(index);
    switch (role) {
        case Qt::DisplayRole: return Caption(position);
        case Qt::DecorationRole: {
            const bool marked = tree_.IsMarked(position);
            // Folders choose between two icons by their mark; volumes also check their drive's
            // state.
            if (tree_.Level(position) > 1) return marked ? markedFolderIcon_ : folderIcon_;
            const auto drive = drives_.find(position);
            if (drive != drives_.end() && drive->second.state == DriveState::kMounted)
                return marked ? markedMountedVolumeIcon_ : mountedVolumeIcon_;
            return marked ? markedVolumeIcon_ : volumeIcon_;
        }
        case Qt::ToolTipRole: {
            const auto drive = drives_.find(position);
            // Rows without a known drive, including every folder, have no tool tip.
            return drive == drives_.end() ? QVariant() : QVariant(DriveTip(drive->second));
        }
        default: return {};
    }
}

}  // namespace velmora
