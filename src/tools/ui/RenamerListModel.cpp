/*
 * Presents the renamer's entries as a seven-column table whose rows map through order_ to entry
 * indexes, so sorting reorders only order_ and never the renamer's entries. Reset rebuilds order_
 * in listing order and reapplies the stored sort. SortBy moves persistent indexes so that
 * selections follow their entries. RemoveEntry deletes the entry in the renamer and renumbers the
 * mapping. Edits of the name column go to OnCaptionEdited, which must be set for an edit to
 * succeed.
 */
#include "tools/ui/RenamerListModel.h"

#include "core/MessageIds.h"
#include "core/Messages.h"
#include "platform/BytesView.h"
#include "platform/Text.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <numeric>

namespace velmora {
namespace {

constexpr int kColumns = 7;
// Column 0 is the file name and columns 1 to 6 read texts[0] to texts[5] of the entry, so the
// header order must match the order of the tag texts.
constexpr Msg kHeaders[kColumns] = {Msg::File, Msg::Title, Msg::Artist, Msg::Album, Msg::Track, Msg::Year, Msg::Comment};

// The text a column shows: the name for column 0, else the tag text.
std::string_view ColumnText(const RenameEntry& entry, int column) {
    // For example, column 3 reads texts[2].
    return column == 0 ? BytesView(entry.name) : std::string_view(entry.texts[std::size_t(column - 1)]);
}

}  // namespace

RenamerListModel::RenamerListModel(FolderRenamer& renamer, QObject* parent)
    : QAbstractTableModel(parent), renamer_(renamer),
      changedIcon_(QApplication::style()->standardIcon(QStyle::SP_BrowserReload)) {}

void RenamerListModel::Reset() {
    beginResetModel();
    order_.resize(renamer_.Entries().size());
    // Rows start in the renamer's listing order, with row i showing entry i. Resort then applies
    // the stored column, or keeps this order when the column is -1.
    std::iota(order_.begin(), order_.end(), std::size_t(0));
    endResetModel();
    Resort();
}

void RenamerListModel::SortBy(int column, Qt::SortOrder order) {
    sortColumn_ = column;
    sortOrder_ = order;
    // Column -1 is still recorded, so a later Resort keeps the listing order, and no layout change
    // is signalled.
    if (column < 0) return;
    emit layoutAboutToBeChanged();
    // Persistent indexes are remembered by entry rather than by row, so a selection or current
    // cell stays on the same file after the rows move.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> entriesBefore;
    for (const QModelIndex& index : before) entriesBefore.push_back(order_[std::size_t(index.row())]);
    const auto& entries = renamer_.Entries();
    // stable_sort keeps entries that compare equal in their previous order. Descending flips the
    // comparison rather than reversing the result, so ties keep their order.
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        const int compared = LocaleCompareText(ColumnText(entries[a], column), ColumnText(entries[b], column));
        return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
    });
    std::vector<int> rowOf(order_.size());
    // rowOf is the inverse of order_: for order_ = {2, 0, 1}, rowOf becomes {1, 2, 0}.
    for (std::size_t row = 0; row < order_.size(); ++row) rowOf[order_[row]] = int(row);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        after.append(index(rowOf[entriesBefore[std::size_t(i)]], before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void RenamerListModel::EntriesChanged() {
    // Every cell is reported as changed, since a rename or restore may touch any entry's name and
    // mark.
    if (!order_.empty()) emit dataChanged(index(0, 0), index(int(order_.size()) - 1, kColumns - 1));
}

void RenamerListModel::RemoveEntry(std::size_t entry) {
    // The row is found by a linear search, because sorted rows no longer match entry indexes.
    const auto row = std::find(order_.begin(), order_.end(), entry);
    beginRemoveRows({}, int(row - order_.begin()), int(row - order_.begin()));
    renamer_.RemoveEntry(entry);
    order_.erase(row);
    // Once the renamer drops the entry, later entries shift down one index. For example, removing
    // entry 2 from order_ {3, 2, 0, 1} leaves {3, 0, 1}, which then becomes {2, 0, 1}.
    for (std::size_t& later : order_) {
        if (later > entry) --later;
    }
    endRemoveRows();
}

int RenamerListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(order_.size()); }
int RenamerListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant RenamerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const RenameEntry& entry = renamer_.Entries()[EntryOf(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const std::string_view text = ColumnText(entry, index.column());
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    // Only the name column carries the changed icon, and only for entries whose Changed() holds.
    if (role == Qt::DecorationRole && index.column() == 0 && entry.Changed()) return changedIcon_;
    return {};
}

QVariant RenamerListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
    return MessageText(kHeaders[section]);
}

Qt::ItemFlags RenamerListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == 0) flags |= Qt::ItemIsEditable;
    return flags;
}

bool RenamerListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The model never stores the typed name itself: the callback does the rename, and
    // EntriesChanged repaints whatever resulted. Without a callback the edit is refused.
    if (role != Qt::EditRole || index.column() != 0 || !OnCaptionEdited) return false;
    OnCaptionEdited(EntryOf(index.row()), value.toString());
    EntriesChanged();
    return true;
}

}  // namespace velmora
