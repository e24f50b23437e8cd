#pragma once

#include "core/MessageIds.h"
#include "platform/BackgroundJob.h"
#include "platform/Settings.h"
#include "tools/TagBatch.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class DriveFolderPicker;
class VolumeTable;

// The tag editor: pick MPEG audio and MPEGplus files of the folder in use, see the current file's
// ID3v1 tag, and write the checked fields into every selected file (Save) or remove their tags
// (Remove, after asking). Files done are deselected; those that failed stay selected; the dialog
// then says how many files it changed. It starts in the folder the file tools last worked in
// (LastEditDir).
class TagEditorDialog : public QDialog {
    Q_OBJECT
public:
    TagEditorDialog(const VolumeTable& volumes, Settings& settings, QWidget* parent = nullptr);

    DriveFolderPicker* Picker() const { return picker_; }
    QCheckBox* Switch(TagEditorField field) const { return switches_[field]; }
    QLineEdit* Edit(TagEditorField field) const { return edits_[field]; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* RemoveButton() const { return remove_; }
    // What the last Save or Remove did.
    QString Status() const;
    // True while the current file's tag is read.
    bool IsReading() const { return reader_.IsRunning(); }

    void SaveSelected();
    void RemoveSelected();

protected:
    void done(int result) override;

private:
    void UpdateEnabling();
    // Shows the current file's tag once it has been read off the window thread.
    void ShowCurrentFile();
    void ClearEdits();
    // Runs a write over the selected rows in list order, counting the files done; false when
    // Cancel ended it.
    bool ForEachSelected(const std::function<TagWriteOutcome(const FileLocation&)>& write, Msg failure, int& done);

    Settings& settings_;
    DriveFolderPicker* picker_;
    std::array<QCheckBox*, kTagFieldCount> switches_{};
    std::array<QLineEdit*, kTagFieldCount> edits_{};
    QPushButton* save_;
    QPushButton* remove_;
    QLabel* status_;
    BackgroundJob reader_;  // reads the current file's tag
};
using TForm16 = TagEditorDialog;

}  // namespace velmora
