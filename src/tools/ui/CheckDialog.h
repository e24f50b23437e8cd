#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace velmora {

class DriveFolderPicker;
class VolumeTable;

// The check tool's window: a drive, folder and "*.mp?" file picker, the problem list (Name,
// Error) and Check / Close. While a check runs the window is disabled and its caption shows the
// folder being examined.
class CheckDialog : public QDialog {
    Q_OBJECT
public:
    explicit CheckDialog(const VolumeTable& volumes, QWidget* parent = nullptr);

    DriveFolderPicker* Picker() const { return picker_; }
    QTreeWidget* Problems() const { return problems_; }
    QPushButton* CheckButton() const { return check_; }

    void RunCheck();

private:
    DriveFolderPicker* picker_;
    QTreeWidget* problems_;
    QPushButton* check_;
};
using TForm11 = CheckDialog;

}  // namespace velmora
