#pragma once

#include "core/CollectionTree.h"
#include "scan/VolumeDrives.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <unordered_map>
#include <vector>

namespace velmora {

// The view tree: the volumes and folders of the collection tree (the nodes with children), in
// its order and nesting. Each row knows its collection node by position; Rebuild follows every
// change of the tree's shape.
class ViewTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ViewTreeModel(const CollectionTree& tree, QObject* parent = nullptr);

    void Rebuild();
    // Volumes show their whole name with Full path on, else the label before the first backslash.
    void SetFullPath(bool fullPath);
    // Texts and mark overlays read again from the tree, the shape unchanged.
    void RefreshTexts();
    // Where the volumes' drives are: a mounted volume shows a green dot, and every volume tells
    // its drive's state as its tool tip. Kept until the next Rebuild.
    void SetVolumeDrives(const std::vector<VolumeDrive>& drives);

    QModelIndex IndexOf(Position position) const;  // invalid for files and unknown positions
    Position PositionOf(const QModelIndex& index) const;  // kNoPosition for an invalid index
    QString Caption(Position position) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Node {
        Position position;
        int parent;  // index into nodes_, -1 for a volume
        int row;
        std::vector<int> children;
    };

    const CollectionTree& tree_;
    std::vector<Node> nodes_;
    std::vector<int> roots_;
    std::vector<int> nodeOfPosition_;  // -1 for files and the header
    bool fullPath_ = false;
    std::unordered_map<Position, VolumeDrive> drives_;
    QIcon volumeIcon_, folderIcon_, markedVolumeIcon_, markedFolderIcon_, mountedVolumeIcon_,
        markedMountedVolumeIcon_;
};

}  // namespace velmora
