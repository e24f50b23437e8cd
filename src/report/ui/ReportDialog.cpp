/*
 * Builds and runs the report settings dialog. The constructor creates every control, fills it from
 * the incoming ReportOptions and lays the groups out in a grid, with the column list spanning both
 * rows on the right. Options() reads the controls back onto a copy of the incoming options, so any
 * field without a control passes through unchanged. UpdateOk and FormatClicked keep the controls
 * consistent while the user works. ShowReportDialog loads the options from Settings, runs the
 * dialog modally and stores the result only on Ok.
 */
#include "report/ui/ReportDialog.h"

#include "core/Messages.h"
#include "platform/Settings.h"
#include "report/ReportColumns.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/OkCancelButtons.h"
#include "widgets/OrderedCheckList.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {
namespace {

// Stacks the widgets top to bottom in a captioned box. The trailing stretch keeps them at the top
// when a neighbouring group in the same grid row is taller. The layout reparents the widgets to
// the box.
QGroupBox* Group(Msg caption, std::initializer_list<QWidget*> widgets) {
    auto* group = new QGroupBox(MessageText(caption));
    auto* layout = new QVBoxLayout(group);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    layout->addStretch();
    return group;
}

}  // namespace

ReportDialog::ReportDialog(const ReportOptions& options, QWidget* parent)
    : QDialog(parent),
      original_(options),
      sorting_(new QCheckBox(MessageText(Msg::SortAll))),
      numeration_(new QCheckBox(MessageText(Msg::Numeration))),
      summary_(new QCheckBox(MessageText(Msg::Summary))),
      allItems_(new QRadioButton(MessageText(Msg::AllItems))),
      markedOnly_(new QRadioButton(MessageText(Msg::MarkedOnly))),
      columns_(new QListWidget),
      up_(new QPushButton(MessageText(Msg::Up))),
      down_(new QPushButton(MessageText(Msg::Down))) {
    setWindowTitle(MessageText(Msg::Report));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // These captions are indexed like options.rows and rowBoxes_: 0 collection, 1 volume, 2
    // folder, 3 file. Each click rechecks Ok, so unchecking the last checked row kind disables Ok
    // at once.
    const std::array<Msg, 4> rowCaptions{Msg::Collection, Msg::Volume, Msg::Folder, Msg::File};
    for (std::size_t kind = 0; kind < rowBoxes_.size(); ++kind) {
        rowBoxes_[kind] = new QCheckBox(MessageText(rowCaptions[kind]));
        rowBoxes_[kind]->setChecked(options.rows[kind]);
        connect(rowBoxes_[kind], &QCheckBox::clicked, this, &ReportDialog::UpdateOk);
    }
    sorting_->setChecked(options.sorting);
    numeration_->setChecked(options.numeration);
    summary_->setChecked(options.summary);
    // Index order here is text, DIF, HTML, the same as formats_. Each index is its ReportFormat
    // value minus one, which FormatButton and Options() rely on. The on-screen order is set
    // separately when the groups are laid out.
    const std::array<Msg, 3> formatCaptions{Msg::ReportText, Msg::DifForExcel, Msg::HtmlPage};
    for (std::size_t f = 0; f < formats_.size(); ++f) {
        formats_[f] = new QRadioButton(MessageText(formatCaptions[f]));
        connect(formats_[f], &QRadioButton::clicked, this, &ReportDialog::FormatClicked);
    }
    FormatButton(options.format)->setChecked(true);
    (options.markedOnly ? markedOnly_ : allItems_)->setChecked(true);

    MakeOrderedCheckList(*columns_);
    // Entries are added in the stored order, each with its include state as the check mark. The
    // column number passed here is what Options() reads back from each entry.
    for (const int column : options.order) {
        AddCheckEntry(*columns_, ReportColumnDialogLabel(column), column, options.Included(column));
    }
    // The first entry starts as current, so Up and Down have an entry to move.
    columns_->setCurrentRow(0);
    for (QPushButton* move : {up_, down_}) move->setAutoDefault(false);  // Enter stays with Ok
    // The list is reordered in place, and Options() takes the final order from the row positions.
    connect(up_, &QPushButton::clicked, this, [this] { MoveCurrentEntry(*columns_, -1); });
    connect(down_, &QPushButton::clicked, this, [this] { MoveCurrentEntry(*columns_, +1); });

    auto* columnGroup = new QGroupBox(MessageText(Msg::Columns));
    auto* moves = new QVBoxLayout;
    moves->addWidget(up_);
    moves->addWidget(down_);
    moves->addStretch();
    auto* columnLayout = new QHBoxLayout(columnGroup);
    columnLayout->addWidget(columns_, 1);
    columnLayout->addLayout(moves);

    // The Ok button is found by its accept role so that UpdateOk can enable and disable it. It has
    // to be found before the UpdateOk call at the end of the constructor.
    QDialogButtonBox* buttons = OkCancelButtons(*this);
    for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) ok_ = qobject_cast<QPushButton*>(button);
    }

    auto* grid = new QGridLayout;
    grid->addWidget(Group(Msg::Object, {rowBoxes_[0], rowBoxes_[1], rowBoxes_[2], rowBoxes_[3]}), 0, 0);
    grid->addWidget(Group(Msg::SearchOptions, {sorting_, numeration_, summary_}), 0, 1);
    // Top to bottom: Text, HTML page, DIF for Excel.
    grid->addWidget(Group(Msg::ReportFormat, {formats_[0], formats_[2], formats_[1]}), 1, 0);
    grid->addWidget(Group(Msg::Scanning, {allItems_, markedOnly_}), 1, 1);
    // The column group spans both grid rows in the third grid column.
    grid->addWidget(columnGroup, 0, 2, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // With a fixed size constraint, the dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Sets Ok's first state from the row boxes filled above.
    UpdateOk();
    AddButtonMnemonics(*this);
}

ReportOptions ReportDialog::Options() const {
    ReportOptions options = original_;
    for (std::size_t kind = 0; kind < rowBoxes_.size(); ++kind) options.rows[kind] = rowBoxes_[kind]->isChecked();
    options.sorting = sorting_->isChecked();
    options.numeration = numeration_->isChecked();
    options.summary = summary_->isChecked();
    // The row position gives the new order, and each entry's own column number picks its include
    // flag, which is stored at column - 1. Example: column 5 moved to the top gives order[0] = 5
    // and sets included[4] from its check mark. The kReportColumns bound keeps the writes inside
    // order.
    for (int row = 0; row < columns_->count() && row < kReportColumns; ++row) {
        const QListWidgetItem* item = columns_->item(row);
        const int column = item->data(Qt::UserRole).toInt();
        options.order[std::size_t(row)] = column;
        options.included[std::size_t(column - 1)] = item->checkState() == Qt::Checked;
    }
    for (std::size_t f = 0; f < formats_.size(); ++f) {
        // ReportFormat values start at 1, so button 0 (text) maps to 1, 1 (DIF) to 2 and 2 (HTML)
        // to 3.
        if (formats_[f]->isChecked()) options.format = ReportFormat(f + 1);
    }
    options.markedOnly = markedOnly_->isChecked();
    return options;
}

void ReportDialog::UpdateOk() {
    // Ok stays disabled while all four row kind boxes are unchecked.
    ok_->setEnabled(std::ranges::any_of(rowBoxes_, [](const QCheckBox* box) { return box->isChecked(); }));
}

// Choosing DIF disables and clears numeration and summary. Choosing another format enables them
// again but leaves them unchecked, so the earlier choice is not brought back.
void ReportDialog::FormatClicked() {
    const bool dif = FormatButton(ReportFormat::Dif)->isChecked();
    for (QCheckBox* box : {numeration_, summary_}) {
        box->setEnabled(!dif);
        if (dif) box->setChecked(false);
    }
}

bool ShowReportDialog(Settings& settings, QWidget* parent) {
    ReportDialog dialog(ReportOptionsFrom(settings), parent);
    // Cancel or the close box returns false and leaves the settings untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    StoreReportOptions(dialog.Options(), settings);
    return true;
}

}  // namespace velmora
