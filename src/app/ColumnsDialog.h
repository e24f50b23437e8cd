#pragma once

#include "browser/ColumnSlots.h"

#include <QDialog>

class QCheckBox;
class QListWidget;

namespace velmora {

// Chooses which information columns the file list shows and in which order (check marks, Up,
// Down and dragging), and whether they size themselves to the list's width.
class ColumnsDialog : public QDialog {
    Q_OBJECT
public:
    ColumnsDialog(const ColumnSlotValues& slotValues, bool autoSize, QWidget* parent = nullptr);

    // The slots as the list stands: slot 0 unchanged, slots 1..12 in list order, signed.
    ColumnSlotValues SlotValues() const;
    bool AutoSize() const;

    QListWidget* List() const { return list_; }
    void MoveSelectedUp();
    void MoveSelectedDown();

private:
    void MoveSelected(int step);

    ColumnSlotValues original_;
    QCheckBox* autoSize_;
    QListWidget* list_;
};
using TForm9 = ColumnsDialog;

// Shows the dialog; on Ok stores the slots and the auto-size setting and returns true.
bool ShowColumnsDialog(ColumnSlotValues& slotValues, bool& autoSize, QWidget* parent);

}  // namespace velmora
