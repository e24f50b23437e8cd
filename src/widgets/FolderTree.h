#pragma once

#include "widgets/FolderTreeModel.h"

#include <QTreeView>

namespace velmora {

// A tree of the desktop's folder namespace for picking a folder (see FolderTreeModel): read-only,
// with the desktop's icons, lazily listed, kept current while active. A double-click lists the
// selected node afresh before it acts.
class FolderTree : public QTreeView {
    Q_OBJECT
public:
    explicit FolderTree(const VolumeTable& volumes, FolderPlaces places = SystemFolderPlaces(),
                        QWidget* parent = nullptr);

    FolderTreeModel& Folders() const { return *model_; }
    bool Active() const { return model_->IsActive(); }
    // Builds the tree, the desktop and the computer expanded; false when change notification
    // could not be registered (kNotificationError).
    bool SetActive(bool active);

    // The folder of the selected node (the file system's bytes); empty without one or for a
    // node that is no folder.
    QByteArray SelectedPath() const;
    // Selects the node of a folder, expanding the way to it, once the folders on the way have
    // been listed: the deepest node found on the way. PathSelected tells which: invalid when the
    // path is empty or nothing matches, and when the folder selected is gone (the node is then
    // refreshed).
    void SelectPath(const QByteArray& path);
    // True while a SelectPath lists the way to its folder.
    bool IsSelecting() const { return selecting_ > 0; }
    QByteArray NodePath(const QModelIndex& index) const { return model_->NodePath(index); }

signals:
    void SelectionChanged();
    void PathSelected(const QModelIndex& node);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void RefreshSelected();

    FolderTreeModel* model_;
    int selecting_ = 0;
};
using TFolderTree = FolderTree;

}  // namespace velmora
