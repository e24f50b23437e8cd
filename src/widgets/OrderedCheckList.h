#pragma once

// A list of checkable entries that the user puts in order by dragging them or with Up and Down.

class QListWidget;
class QListWidgetItem;
class QString;
class QVariant;

namespace velmora {

// Single selection, entries moved by dragging inside the list.
void MakeOrderedCheckList(QListWidget& list);
// A checkable entry at the end, carrying `data` (Qt::UserRole).
QListWidgetItem* AddCheckEntry(QListWidget& list, const QString& text, const QVariant& data, bool checked);
// Moves the current entry one place up (-1) or down (+1) and keeps it current; nothing at either end.
void MoveCurrentEntry(QListWidget& list, int step);

}  // namespace velmora
