#pragma once

#include "report/ReportOptions.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace velmora {

struct Settings;

// Sets up a report: the row kinds, sorting, numeration and summary, the format, the scope and the
// sixteen columns (included or not, in order). Ok is enabled while at least one row kind is
// checked; DIF has no numeration or summary.
class ReportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportDialog(const ReportOptions& options, QWidget* parent = nullptr);

    // The options as the controls stand (the view options as they came in).
    ReportOptions Options() const;

    QCheckBox* RowBox(RowKind kind) const { return rowBoxes_[std::size_t(kind)]; }
    QCheckBox* SortingBox() const { return sorting_; }
    QCheckBox* NumerationBox() const { return numeration_; }
    QCheckBox* SummaryBox() const { return summary_; }
    QRadioButton* FormatButton(ReportFormat format) const { return formats_[std::size_t(format) - 1]; }
    QRadioButton* MarkedOnlyButton() const { return markedOnly_; }
    QListWidget* ColumnList() const { return columns_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* UpButton() const { return up_; }
    QPushButton* DownButton() const { return down_; }

private:
    void UpdateOk();
    void FormatClicked();

    const ReportOptions original_;
    std::array<QCheckBox*, 4> rowBoxes_{};
    QCheckBox* sorting_;
    QCheckBox* numeration_;
    QCheckBox* summary_;
    std::array<QRadioButton*, 3> formats_{};  // text, DIF, HTML
    QRadioButton* allItems_;
    QRadioButton* markedOnly_;
    QListWidget* columns_;
    QPushButton* up_;
    QPushButton* down_;
    QPushButton* ok_ = nullptr;
};
using TForm14 = ReportDialog;

// Shows the dialog with the report settings; on Ok stores them and returns true.
bool ShowReportDialog(Settings& settings, QWidget* parent);

}  // namespace velmora
