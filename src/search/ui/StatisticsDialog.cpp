/*
 * A fixed-size dialog listing statistic rows as label and right-aligned figure pairs with an Ok
 * button. ShowStatistics computes the rows first, behind a wait window only when the collection is
 * large, and then shows the dialog modally.
 */
#include "search/ui/StatisticsDialog.h"

#include "core/Messages.h"
#include "fingerprint/FingerprintedFiles.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/WaitWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>


namespace velmora {

StatisticsDialog::StatisticsDialog(std::span<const StatisticRow> rows, QWidget* parent) : QDialog(parent) {
    setWindowTitle(MessageText(Msg::Statistics));
    auto* grid = new QGridLayout;
    for (int row = 0; row < int(rows.size()); ++row) {
        grid->addWidget(new QLabel(rows[std::size_t(row)].label, this), row, 0);
        auto* figure = new QLabel(rows[std::size_t(row)].figure, this);
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Names figure0, figure1 and so on let each figure label be found by its row.
        figure->setObjectName(QStringLiteral("figure%1").arg(row));
        grid->addWidget(figure, row, 1);
    }
    auto* ok = new QPushButton(MessageText(Msg::Ok), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    AddButtonMnemonics(*this);
}

void ShowStatistics(const CollectionTree& tree, const QString& collectionFile, QWidget* parent) {
    std::vector<StatisticRow> rows;
    // Up to 5000 nodes are counted directly, with no wait window shown.
    if (tree.Count() > 5000) {
        const WaitWindowScope wait(MessageText(Msg::Scanning));
        SetWaitText(MessageText(Msg::PleaseWait) + QStringLiteral("..."));
        rows = RunBehindWaitWindow(
            [&tree, collectionFile](JobProgress&) { return StatisticsWithFingerprints(tree, collectionFile); });
    } else {
        rows = StatisticsWithFingerprints(tree, collectionFile);
    }
    StatisticsDialog dialog(rows, parent);
    dialog.exec();
}

}  // namespace velmora
