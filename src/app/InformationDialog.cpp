/*
 * Builds a fixed-size dialog of label and read-only field pairs from a list of information rows,
 * and opens it for a file or for a folder. File rows come straight from the file's record. Folder
 * rows come from FolderInformationRows, which runs behind a wait window before the dialog appears.
 */
#include "app/InformationDialog.h"

#include "browser/BrowserTexts.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/WaitWindow.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

InformationDialog::InformationDialog(const QString& itemCaption, std::span<const InformationRow> rows,
                                     QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(MessageText(Msg::Information) + QStringLiteral(":  ") + itemCaption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* form = new QFormLayout;
    for (const InformationRow& row : rows) {
        auto* value = new QLineEdit(row.text);
        value->setReadOnly(true);
        value->setEnabled(row.enabled);
        // Shows the start of a long text rather than its end.
        value->setCursorPosition(0);
        value->setMinimumWidth(280);
        auto* label = new QLabel(MessageText(row.labelMessage));
        label->setEnabled(row.enabled);
        form->addRow(label, value);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(MessageText(Msg::Ok), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The dialog takes the size its rows need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    AddButtonMnemonics(*this);
}

void ShowFileInfo(const CollectionTree& tree, Position file, QWidget* parent) {
    const std::string_view name = RecordName(tree.Text(file));
    const auto rows = FileInformationRows(tree.Text(file));
    // The title uses the displayed name from the file's record, while a folder gets the caption
    // passed in.
    InformationDialog dialog(DisplayedName(name), rows, parent);
    dialog.exec();
}

void ShowFolderInfo(const CollectionTree& tree, Position folder, const QString& caption, QWidget* parent) {
    std::array<InformationRow, 7> rows;
    {
        const WaitWindowScope wait(MessageText(Msg::Scanning));
        SetWaitText(MessageText(Msg::PleaseWait) + QStringLiteral("..."));
        rows = RunBehindWaitWindow([&tree, folder](JobProgress&) { return FolderInformationRows(tree, folder); });
    }
    InformationDialog dialog(caption, rows, parent);
    dialog.exec();
}

}  // namespace velmora
