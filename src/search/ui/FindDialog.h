#pragma once

// The Find dialog: the pages Name, Property, Tag and Duplicates, each set from the settings on
// opening and all of them stored back on confirmation. The active page chooses the search.

#include "platform/Settings.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace velmora {

// Asks for the source of a search on a drive; its path, or none when cancelled.
using DrivePicker = std::function<std::optional<QString>()>;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    enum Page { NamePage = 0, PropertyPage = 1, TagPage = 2, DuplicatesPage = 3 };

    FindDialog(Settings& settings, DrivePicker pickDrive, QWidget* parent = nullptr);

    // The source chosen with On drive; empty for a search in the collection.
    const QString& DrivePath() const { return drivePath_; }

    QTabWidget& Pages() const { return *pages_; }
    QComboBox& NameText() const { return *nameText_; }
    QPushButton& FindButton() const { return *find_; }
    QPushButton& OnDriveButton() const { return *onDrive_; }
    QCheckBox& PropertyCheck(int term) const { return *propertyChecks_[std::size_t(term)]; }
    QComboBox& PropertyList(int term, int slot) const { return *propertyLists_[std::size_t(term)][std::size_t(slot)]; }
    QLineEdit& TagText(int field) const { return *tagTexts_[std::size_t(field)]; }
    QCheckBox& CompareCheck(int respect) const { return *compareChecks_[std::size_t(respect)]; }
    QButtonGroup& NameScope() const { return *nameScope_; }
    QButtonGroup& DuplicateScope() const { return *duplicateScope_; }

    void Confirm();
    void SearchOnDrive();

private:
    QWidget* BuildNamePage();
    QWidget* BuildPropertyPage();
    QWidget* BuildTagPage();
    QWidget* BuildDuplicatesPage();
    void UpdateEnabling();
    void StoreSettings();

    Settings& settings_;
    DrivePicker pickDrive_;
    QString drivePath_;
    QTabWidget* pages_;
    QComboBox* nameText_ = nullptr;
    QButtonGroup* nameScope_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    std::array<QCheckBox*, 6> propertyChecks_{};
    std::array<std::array<QComboBox*, 2>, 6> propertyLists_{};
    std::array<QLineEdit*, 6> tagTexts_{};
    std::array<QCheckBox*, 4> compareChecks_{};  // Name, Property, Tag, Same audio
    QButtonGroup* duplicateScope_ = nullptr;
    std::array<QWidget*, 3> duplicateScopeButtons_{};
    QPushButton* find_;
    QPushButton* onDrive_;
};
using TForm7 = FindDialog;

}  // namespace velmora
