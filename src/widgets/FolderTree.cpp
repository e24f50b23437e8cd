/*
 * Runs the folder tree view over FolderTreeModel: a delegate gives each node the desktop's icon
 * for its kind, activation builds the model and expands the desktop and the computer, and
 * SelectPath asks the model to find a path in the background and then selects what it found.
 * selecting_ counts the SelectPath calls whose answer has not come back yet, so several may
 * overlap.
 */
#include "widgets/FolderTree.h"

#include <QFileIconProvider>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace velmora {
namespace {

// The desktop's icon for each kind of node.
class FolderIconDelegate : public QStyledItemDelegate {
public:
    FolderIconDelegate(const FolderTreeModel& model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

protected:
    // Every row gets an icon, even where the model's data gives no decoration.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->icon = icons_.icon(IconType(index));
        option->features |= QStyleOptionViewItem::HasDecoration;
    }

private:
    QAbstractFileIconProvider::IconType IconType(const QModelIndex& index) const {
        switch (model_.Kind(index)) {
            case FolderNodeKind::Desktop: return QAbstractFileIconProvider::Desktop;
            case FolderNodeKind::Computer: return QAbstractFileIconProvider::Computer;
            case FolderNodeKind::Network: return QAbstractFileIconProvider::Network;
            case FolderNodeKind::RecycleBin: return QAbstractFileIconProvider::Trashcan;
            case FolderNodeKind::Folder: break;
        }
        // Folder nodes at level 2 (the desktop is 0, its children 1) get the drive icon, all other
        // folder nodes the folder icon.
        return model_.Level(index) == 2 ? QAbstractFileIconProvider::Drive : QAbstractFileIconProvider::Folder;
    }

    const FolderTreeModel& model_;
    QFileIconProvider icons_;
};

}  // namespace

FolderTree::FolderTree(const VolumeTable& volumes, FolderPlaces places, QWidget* parent)
    : QTreeView(parent), model_(new FolderTreeModel(volumes, std::move(places), this)) {
    // The model is parented to the view and goes with it.
    setModel(model_);
    setItemDelegate(new FolderIconDelegate(*model_, this));
    setHeaderHidden(true);
    // Deep folders scroll sideways rather than being cut off.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setEditTriggers(NoEditTriggers);
    setUniformRowHeights(true);
    // The model asks for a collapse when it drops a node's children, e.g. a drive whose medium
    // changed.
    connect(model_, &FolderTreeModel::collapse, this, &QTreeView::collapse);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &FolderTree::SelectionChanged);
}

bool FolderTree::SetActive(bool active) {
    // Nothing is expanded when the model could not be activated; deactivating empties the tree.
    if (!model_->SetActive(active)) return false;
    if (active) {
        // Row 0 under the invisible root is the desktop, the only top-level row.
        const QModelIndex desktop = model_->index(0, 0);
        expand(desktop);
        for (int row = 0; row < model_->rowCount(desktop); ++row) {
            const QModelIndex child = model_->index(row, 0, desktop);
            if (model_->Kind(child) == FolderNodeKind::Computer) expand(child);
        }
    }
    return true;
}

QByteArray FolderTree::SelectedPath() const { return model_->NodePath(currentIndex()); }

void FolderTree::SelectPath(const QByteArray& path) {
    ++selecting_;
    // The answer comes later through the event loop; selecting_ is decremented there whatever was
    // found.
    model_->FindPath(path, [this](const QModelIndex& found, bool gone) {
        --selecting_;
        if (found.isValid()) {
            for (QModelIndex above = found.parent(); above.isValid(); above = above.parent()) expand(above);
            setCurrentIndex(found);
            scrollTo(found);
            // A gone folder's node is relisted, and PathSelected then carries an invalid index.
            if (gone) RefreshSelected();
        }
        emit PathSelected(gone ? QModelIndex() : found);
    });
}

void FolderTree::RefreshSelected() { model_->RefreshStale(currentIndex()); }

void FolderTree::mouseDoubleClickEvent(QMouseEvent* event) {
    // Relisting first lets a stale node drop its children before the base class expands or
    // activates it.
    RefreshSelected();
    QTreeView::mouseDoubleClickEvent(event);
}

}  // namespace velmora
