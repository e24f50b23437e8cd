#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace velmora {

class DriveFolderPicker;
struct Settings;
class VolumeTable;

// The check tool's window: a drive, folder and "*.mp?" file picker, the problem list (Name,
// Error) and Check / Close. Check works on the picker's folder in use, after the user confirmed
// a question that names it. While a check runs the window is disabled and its caption shows the
// folder being examined; at its end the window says how many folders it checked and how many had
// problems. It starts in the folder the file tools last worked in (LastEditDir).
class CheckDialog : public QDialog {
    Q_OBJECT
public:
    CheckDialog(const VolumeTable& volumes, Settings& settings, QWidget* parent = nullptr);

    DriveFolderPicker* Picker() const { return picker_; }
    QTreeWidget* Problems() const { return problems_; }
    QPushButton* CheckButton() const { return check_; }
    // "N folders checked, M with problems" after a check; empty before.
    QString Summary() const;

    void RunCheck();

private:
    DriveFolderPicker* picker_;
    QTreeWidget* problems_;
    QPushButton* check_;
    QLabel* summary_;
};
using TForm11 = CheckDialog;

}  // namespace velmora
