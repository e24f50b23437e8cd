#pragma once

#include "browser/StatusTexts.h"
#include "core/CollectionTree.h"

#include <QObject>

#include <vector>

class QModelIndex;

namespace velmora {

class Collection;
class FileListModel;
class MainWindow;
class ViewTreeModel;

// The collection browser of the main window: the view tree and the file list over their models,
// the current selection, the status bar, marking, navigation, the pop-up menu and the menu
// states that follow the selection.
class Browser : public QObject {
    Q_OBJECT
public:
    Browser(MainWindow& window, Collection& collection);
    ~Browser() override;

    ViewTreeModel& TreeModel() const { return *treeModel_; }
    FileListModel& ListModel() const { return *listModel_; }

    // After every change of the tree's shape: recreate the view tree, select its first node.
    void RebuildViewTree();
    // The end of every command that changed the collection, behind the wait window the command
    // opened: the view tree rebuilt ("Build collection..."), then ("Refresh window...") the
    // collection marked changed, the list refilled, the menu states and, on request, the status
    // bar refreshed. Hides the wait window.
    void RefreshAfterChange(bool withStatusBar);
    // Refill the file list from the view tree's selected node.
    void FillList();
    void RefreshStatusBar();
    void RefreshMenuStates();
    // Column slots: store the current widths into them, or rebuild the columns from them.
    void StoreColumnWidths();
    void RebuildColumns();
    // Columns at their default width are widened to fit their header and common texts in the
    // list's font; columns of the user's own width, or narrowed by the user, keep it.
    void FitDefaultColumnWidths();

    // The file list's selected rows in list order while the list has the window's focus, else
    // the view tree's selected node while the tree has it, else nothing. The window keeps its
    // focus widget while another window is active, so the status bar is current behind a dialog.
    std::vector<Position> CurrentSelection() const;
    // The last selected row's node, or the tree's selected node; kNoPosition otherwise.
    Position CurrentNode() const;
    // A node with children: its view node, the tree focused. A file: its folder, then its row,
    // the list focused.
    void SelectNode(Position position);

    // The pop-up item Marked: marks the current selection, or unmarks it when the current node
    // is marked.
    void ToggleMarks();
    void ShowInformation();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenRow(const QModelIndex& index);
    void GoUp();
    void GoToRow(int row);
    void SortByColumn(int section);
    void ShowPopupMenu();
    void ApplySortIndicator();
    void ShowStatus(const StatusTexts& texts);

    MainWindow& window_;
    Collection& collection_;
    ViewTreeModel* treeModel_;
    FileListModel* listModel_;
};

}  // namespace velmora
