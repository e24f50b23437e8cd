/*
 * Turns a QListWidget into a list of checkable entries that the user reorders by dragging or
 * through MoveCurrentEntry. Each entry carries caller data under Qt::UserRole.
 */
#include "widgets/OrderedCheckList.h"

#include <QListWidget>

namespace velmora {

void MakeOrderedCheckList(QListWidget& list) {
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setDragDropMode(QAbstractItemView::InternalMove);
    list.setDefaultDropAction(Qt::MoveAction);
}

QListWidgetItem* AddCheckEntry(QListWidget& list, const QString& text, const QVariant& data, bool checked) {
    auto* item = new QListWidgetItem(text, &list);
    item->setData(Qt::UserRole, data);
    // Entries lose ItemIsDropEnabled, so an internal drag can only drop between entries, never
    // onto one.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsDropEnabled);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

void MoveCurrentEntry(QListWidget& list, int step) {
    const int row = list.currentRow();
    const int target = row + step;
    // A move with no current row, or past either end, does nothing. For example, at row 0 a step
    // of -1 gives a target of -1.
    if (row < 0 || target < 0 || target >= list.count()) return;
    QListWidgetItem* item = list.takeItem(row);
    list.insertItem(target, item);
    list.setCurrentRow(target);
}

}  // namespace velmora
