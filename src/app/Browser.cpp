/*
 * Binds the main window's view tree and file list to models over the collection tree and keeps the
 * rest of the window in step with them. A change in the tree's selection refills the list. Any
 * selection or focus change refreshes the status bar and the menu states, which read the selection
 * through CurrentSelection and so depend on which view holds the window's focus. The list's keys,
 * header clicks, double clicks and context menus drive navigation, sorting and the pop-up menu.
 * Column widths and the sort column are read from the settings and written back to them.
 */
#include "app/Browser.h"

#include "app/FileListModel.h"
#include "app/InformationDialog.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "app/ViewTreeModel.h"
#include "browser/ColumnSlots.h"
#include "browser/Marking.h"
#include "browser/PopupMenuRules.h"
#include "core/Collection.h"
#include "core/Messages.h"
#include "widgets/WaitWindow.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>

namespace velmora {

// Both models are children of the Browser, and the Browser is a child of the window. Every
// connection uses the Browser as its context, so all of them end when it is destroyed.
Browser::Browser(MainWindow& window, Collection& collection)
    : QObject(&window),
      window_(window),
      collection_(collection),
      treeModel_(new ViewTreeModel(collection.Tree(), this)),
      listModel_(new FileListModel(collection.Tree(), this)) {
    QTreeView* tree = window.ViewTree();
    QTableView* list = window.FileList();
    tree->setModel(treeModel_);
    list->setModel(listModel_);
    // The list is refilled before the status bar and the menus read the selection, so both see the
    // new folder's rows.
    connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        FillList();
        RefreshStatusBar();
        RefreshMenuStates();
    });
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        RefreshStatusBar();
        RefreshMenuStates();
    });
    // The current selection follows the focus between the tree and the list.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        RefreshStatusBar();
        RefreshMenuStates();
    });
    connect(list, &QAbstractItemView::doubleClicked, this, &Browser::OpenRow);
    list->installEventFilter(this);
    connect(list->horizontalHeader(), &QHeaderView::sectionClicked, this, &Browser::SortByColumn);
    connect(tree, &QWidget::customContextMenuRequested, this, &Browser::ShowPopupMenu);
    connect(list, &QWidget::customContextMenuRequested, this, &Browser::ShowPopupMenu);

    MainActions& a = window.Actions();
    connect(a.Selected1, &QAction::triggered, this, &Browser::ToggleMarks);
    connect(a.Information1, &QAction::triggered, this, &Browser::ShowInformation);
    connect(a.FileExtensions1, &QAction::toggled, this, [this](bool on) {
        listModel_->SetShowExtensions(on);
        RefreshStatusBar();
    });
    connect(a.FullPath1, &QAction::toggled, treeModel_, &ViewTreeModel::SetFullPath);
}

Browser::~Browser() = default;

// When the rebuilt tree has a first node, selecting it lets the tree's selectionChanged handler
// refill the list. With no nodes, for example in an empty collection, no signal comes, so the list
// is filled directly for kNoPosition.
void Browser::RebuildViewTree() {
    treeModel_->Rebuild();
    const QModelIndex first = treeModel_->index(0, 0);
    if (first.isValid()) {
        window_.ViewTree()->setCurrentIndex(first);
    } else {
        FillList();
    }
    RefreshMenuStates();
}

// The collection is marked changed before FillList and RefreshMenuStates run, so the save state
// they show already includes this change.
void Browser::RefreshAfterChange(bool withStatusBar) {
    SetWaitText(MessageText(Msg::BuildCollection) + QStringLiteral("..."));
    RebuildViewTree();
    SetWaitText(MessageText(Msg::RefreshWindow) + QStringLiteral("..."));
    collection_.SetCollectionChanged();
    FillList();
    RefreshMenuStates();
    if (withStatusBar) RefreshStatusBar();
    HideWaitWindow();
}

// The first row becomes current without being selected (NoUpdate). Keyboard moves then start at
// the top, while the selection, and so the status bar, stays empty.
void Browser::FillList() {
    const QModelIndexList selected = window_.ViewTree()->selectionModel()->selectedIndexes();
    listModel_->Fill(selected.isEmpty() ? kNoPosition : treeModel_->PositionOf(selected.first()));
    if (listModel_->rowCount() > 0) {
        window_.FileList()->selectionModel()->setCurrentIndex(listModel_->index(0, 0),
                                                              QItemSelectionModel::NoUpdate);
    }
}

// selectedRows does not come in list order, so the rows are sorted by row number. CurrentNode and
// ToggleMarks rely on the last item being the lowest selected row.
std::vector<Position> Browser::CurrentSelection() const {
    std::vector<Position> items;
    // The window's focus widget, which it keeps while a wait window or a dialog is active.
    const QWidget* focused = window_.focusWidget();
    if (focused == window_.FileList()) {
        QModelIndexList rows = window_.FileList()->selectionModel()->selectedRows();
        std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
        items.reserve(size_t(rows.size()));
        for (const QModelIndex& row : rows) items.push_back(listModel_->PositionAt(row.row()));
    } else if (focused == window_.ViewTree()) {
        const QModelIndexList selected = window_.ViewTree()->selectionModel()->selectedIndexes();
        if (!selected.isEmpty()) items.push_back(treeModel_->PositionOf(selected.first()));
    }
    return items;
}

// Rows 5 and 2 selected: the sorted list is [2, 5] and the node of row 5 is returned.
Position Browser::CurrentNode() const {
    const std::vector<Position> items = CurrentSelection();
    return items.empty() ? kNoPosition : items.back();
}

// One item shows its own texts and several show a summary. With no items, the bar is cleared only
// when neither view has a selection. A view that holds a selection but not the focus leaves the
// previous texts in place.
void Browser::RefreshStatusBar() {
    const std::vector<Position> items = CurrentSelection();
    if (items.size() == 1) {
        ShowStatus(ItemStatusTexts(collection_.Tree(), items.front()));
    } else if (items.size() > 1) {
        ShowStatus(SelectionStatusTexts(collection_.Tree(), items));
    } else if (!window_.ViewTree()->selectionModel()->hasSelection() &&
               !window_.FileList()->selectionModel()->hasSelection()) {
        ShowStatus({});
    }
}

void Browser::ShowStatus(const StatusTexts& texts) { window_.SetStatusTexts(texts); }

// A volume is a node at level 1 of the tree. The collection has volumes when the view tree has
// top-level rows.
void Browser::RefreshMenuStates() {
    MainActions& a = window_.Actions();
    a.SetUnsavedChanges(collection_.CollectionChanged());
    a.SetCollectionHasVolumes(treeModel_->rowCount() > 0);
    const Position current = CurrentNode();
    a.SetCurrentIsVolume(current != kNoPosition && collection_.Tree().Level(current) == 1);
}

// Each visible column maps back to its settings slot. SlotWithWidth combines the slot's stored
// value with the header's current section width, and the result replaces the slot.
void Browser::StoreColumnWidths() {
    Settings& settings = window_.AppSettings();
    const QHeaderView* header = window_.FileList()->horizontalHeader();
    const std::vector<VisibleColumn>& columns = listModel_->Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        int& slot = settings.InfoCol[size_t(columns[i].slot)];
        slot = SlotWithWidth(slot, header->sectionSize(int(i)));
    }
}

// The model may settle on a sort column other than the stored one, so the value it keeps is
// written back to the settings.
void Browser::RebuildColumns() {
    Settings& settings = window_.AppSettings();
    listModel_->SetColumns(VisibleColumns(settings.InfoCol), settings.ColumnToSorting);
    settings.ColumnToSorting = listModel_->SortColumn();
    QHeaderView* header = window_.FileList()->horizontalHeader();
    const std::vector<VisibleColumn>& columns = listModel_->Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        // The first column always stays interactive; with auto-size on, every later column
        // stretches. No width goes below kMinimumColumnWidth.
        const bool autoSize = i > 0 && settings.ColumnAutoSize;
        header->setSectionResizeMode(int(i), autoSize ? QHeaderView::Stretch : QHeaderView::Interactive);
        header->resizeSection(int(i), std::max(columns[i].width, kMinimumColumnWidth));
    }
    // Slot widths are applied first, then default-width columns are widened, then the indicator is
    // set, and the list is refilled under the new columns last.
    FitDefaultColumnWidths();
    ApplySortIndicator();
    FillList();
}

// The padding is the header margin on both sides, plus room for the sort mark, plus the focus
// frame margin on both sides, plus 4. For example, margins of 4, a mark of 16 and a frame margin
// of 2 give 8 + 16 + 4 + 4 = 32 pixels added to each sample text's width.
void Browser::FitDefaultColumnWidths() {
    QTableView* list = window_.FileList();
    QHeaderView* header = list->horizontalHeader();
    const QFontMetrics metrics(list->font());
    const QStyle* style = list->style();
    const int padding = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                        style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) +
                        2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 4;
    const std::vector<VisibleColumn>& columns = listModel_->Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        // A slot of the user's own width, or a column the user has narrowed, keeps its width.
        if (columns[i].width != DefaultColumnWidth(columns[i].kind)) continue;
        int width = header->sectionSize(int(i));
        // A section already narrower than its stored width was narrowed by the user, so it is left
        // as it is.
        if (width < columns[i].width) continue;
        for (const QString& text : ColumnSampleTexts(columns[i].kind)) {
            width = std::max(width, metrics.horizontalAdvance(text) + padding);
        }
        header->resizeSection(int(i), width);
    }
}

// The sort column is 1-based and signed: +3 means ascending on header section 2, and -3 means
// descending on the same section.
void Browser::ApplySortIndicator() {
    const int sortColumn = listModel_->SortColumn();
    window_.FileList()->horizontalHeader()->setSortIndicator(
        std::abs(sortColumn) - 1, sortColumn < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Clicking the column that is sorted ascending flips it. With +2 stored, a click on section 1
// gives -2. With -2 stored, the same click gives +2, and any other section sorts ascending.
void Browser::SortByColumn(int section) {
    const int column = section + 1;
    const int sortColumn = listModel_->SortColumn() == column ? -column : column;
    listModel_->SetSortColumn(sortColumn);
    window_.AppSettings().ColumnToSorting = listModel_->SortColumn();
    ApplySortIndicator();
}

// Setting the tree's current index to the parent refills the list through the tree's selection
// handler, so RowOf then finds the file in the list shown.
void Browser::SelectNode(Position position) {
    const CollectionTree& tree = collection_.Tree();
    QTreeView* view = window_.ViewTree();
    if (tree.HasChildren(position)) {
        view->setCurrentIndex(treeModel_->IndexOf(position));
        view->scrollTo(view->currentIndex());
        view->setFocus();
    } else {
        view->setCurrentIndex(treeModel_->IndexOf(tree.Parent(position)));
        view->scrollTo(view->currentIndex());
        QTableView* list = window_.FileList();
        const QModelIndex row = listModel_->index(listModel_->RowOf(position), 0);
        list->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->scrollTo(row);
        list->setFocus();
    }
    RefreshStatusBar();
}

// The index argument is ignored; the lowest selected row decides. A row with children opens in the
// tree, and any other row triggers the Play action.
void Browser::OpenRow(const QModelIndex&) {
    QModelIndexList rows = window_.FileList()->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    const auto first = std::min_element(rows.begin(), rows.end(),
                                        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    const Position position = listModel_->PositionAt(first->row());
    if (collection_.Tree().HasChildren(position)) {
        window_.ViewTree()->setCurrentIndex(treeModel_->IndexOf(position));
        window_.ViewTree()->scrollTo(window_.ViewTree()->currentIndex());
    } else {
        window_.Actions().Play1->trigger();
    }
}

// Home and End go to the first and the last row, as in a file manager, not to the first and
// the last column.
void Browser::GoToRow(int row) {
    if (row < 0) return;
    QTableView* list = window_.FileList();
    const QModelIndex target = listModel_->index(row, 0);
    list->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(target);
}

// Nothing happens with no current node or on a volume (level 1). SelectNode focuses the tree for a
// parent that has children, so the focus is moved back to the list afterwards.
void Browser::GoUp() {
    const QModelIndex selected = window_.ViewTree()->currentIndex();
    const Position position = treeModel_->PositionOf(selected);
    if (position == kNoPosition || collection_.Tree().Level(position) <= 1) return;
    SelectNode(collection_.Tree().Parent(position));
    window_.FileList()->setFocus();
}

// Return, Enter, Backspace, Home and End on the list are consumed, so the table's own handling of
// them never runs; all other events pass on.
bool Browser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.FileList() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenRow({});
            return true;
        }
        if (key == Qt::Key_Backspace) {
            GoUp();
            return true;
        }
        if (key == Qt::Key_Home || key == Qt::Key_End) {
            // On an empty list End asks for row -1, which GoToRow ignores.
            GoToRow(key == Qt::Key_Home ? 0 : listModel_->rowCount() - 1);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The whole selection gets one new state, the opposite of the last item's. If the last selected
// row is marked, every selected item is unmarked. Both models refresh their texts because both
// show the marks.
void Browser::ToggleMarks() {
    const std::vector<Position> items = CurrentSelection();
    if (items.empty()) return;
    CollectionTree& tree = collection_.Tree();
    SetMarks(tree, items, !tree.IsMarked(items.back()));
    treeModel_->RefreshTexts();
    listModel_->RefreshTexts();
    collection_.SetCollectionChanged();
    RefreshMenuStates();
}

// Runs only when exactly one item is selected.
void Browser::ShowInformation() {
    const std::vector<Position> items = CurrentSelection();
    if (items.size() != 1) return;
    const CollectionTree& tree = collection_.Tree();
    if (tree.HasChildren(items.front())) {
        ShowFolderInfo(tree, items.front(), treeModel_->Caption(items.front()), &window_);
    } else {
        ShowFileInfo(tree, items.front(), &window_);
    }
}

// With rules.shown false, no menu opens at all. The Selected1 check mark follows the list's
// current row while the list has the focus, and that row can differ from the last selected one.
void Browser::ShowPopupMenu() {
    const std::vector<Position> items = CurrentSelection();
    const Position current = items.empty() ? kNoPosition : items.back();
    const PopupMenuItems rules = PopupMenuFor(collection_.Tree(), current, int(items.size()));
    if (!rules.shown) return;
    MainActions& a = window_.Actions();
    a.Information1->setVisible(rules.information);
    a.Playlist1->setVisible(rules.playlist);
    for (QAction* item : {a.Update2, a.Delete2, a.Rename2, a.PopupSeparator2}) item->setVisible(rules.volumeCommands);

    Position focused = current;
    if (window_.focusWidget() == window_.FileList() && window_.FileList()->currentIndex().isValid()) {
        focused = listModel_->PositionAt(window_.FileList()->currentIndex().row());
    }
    a.Selected1->setChecked(collection_.Tree().IsMarked(focused));
    a.PopupMenu->exec(QCursor::pos());
    // Hidden items would lose their keys: the commands check the selection themselves.
    for (QAction* item : a.PopupMenu->actions()) item->setVisible(true);
}

}  // namespace velmora
