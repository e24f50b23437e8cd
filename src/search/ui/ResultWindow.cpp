/*
 * A modal window over a ResultListModel: a table view set up from the settings, and a column of
 * buttons on the right. A header click cycles the sort state through SortByColumn and ApplySort,
 * and the first row is then selected again. Double-click or Enter stores the row's node and
 * accepts, while Search sets a flag and rejects, so the caller reads ChosenNode and
 * SearchRequested after exec. Save gets a path from askPath_, which SetSavePathFunction can
 * replace, writes listFile_'s text for the rows as shown behind the wait window, and reports the
 * outcome.
 */
#include "search/ui/ResultWindow.h"

#include "core/FileErrorText.h"
#include "core/Messages.h"
#include "search/ResultListFile.h"
#include "search/ui/ResultListModel.h"
#include "widgets/AppIcons.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageWindow.h"
#include "widgets/WaitWindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace velmora {
namespace {

// With autoDefault off, no button turns into the dialog's default, so Enter is never read as a
// click; in the list the event filter makes Enter choose the row.
QPushButton* Button(Msg text, QWidget* parent) {
    auto* button = new QPushButton(MessageText(text), parent);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Returns the first selected file, or an empty string on Cancel; the default suffix adds ".txt"
// when the typed name has no extension.
QString AskResultListPath(QWidget* parent, const QString& folder) {
    const QString filter = MessageText(Msg::ReportText) + QStringLiteral(" (*.txt)");
    QFileDialog dialog(parent, MessageText(Msg::SaveAs), folder, filter);
    PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                    : QString();
}

ResultWindow::ResultWindow(const QString& caption, ResultTexts texts, std::vector<ResultColumnSpec> columns,
                           std::vector<Position> rows, bool numericSort, ListFileFunction listFile,
                           const ResultWindowSettings& settings, QWidget* parent)
    : QDialog(parent), model_(new ResultListModel(std::move(texts), std::move(columns), this)),
      list_(new QTableView(this)), listColumn_(new QVBoxLayout), numericSort_(numericSort),
      listFile_(std::move(listFile)), settings_(settings),
      askPath_([this](const QString& folder) { return AskResultListPath(this, folder); }) {
    setWindowTitle(caption);
    setMinimumSize(320, 240);
    setSizeGripEnabled(true);

    list_->setModel(model_);
    list_->setShowGrid(settings.gridLines);
    // With grid lines the whole row is selected, otherwise only the cell.
    list_->setSelectionBehavior(settings.gridLines ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMouseTracking(settings.hotTrack);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setTabKeyNavigation(false);  // Tab leaves the list for the buttons; arrows move between rows
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height from the font lets the view place any number of rows without measuring
    // each one.
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->horizontalHeader()->setMinimumSectionSize(10);
    list_->horizontalHeader()->setSectionsClickable(true);
    list_->horizontalHeader()->setStretchLastSection(false);
    for (int c = 0; c < model_->columnCount(); ++c) list_->setColumnWidth(c, model_->Columns()[std::size_t(c)].width);
    // Only the list's key presses are filtered, so that Enter chooses a row; see eventFilter.
    list_->installEventFilter(this);
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, &ResultWindow::SortByColumn);
    connect(list_, &QAbstractItemView::doubleClicked, this, &ResultWindow::ChooseCurrentRow);

    auto* picture = new QLabel(this);
    picture->setPixmap(LoadIcon(AppIcon::Search).pixmap(32, 32));
    picture->setAlignment(Qt::AlignHCenter);
    QPushButton* save = Button(Msg::SaveButton, this);
    QPushButton* search = Button(Msg::Search, this);
    QPushButton* close = Button(Msg::Close, this);
    connect(save, &QPushButton::clicked, this, &ResultWindow::Save);
    connect(search, &QPushButton::clicked, this, [this] {
        // Set before reject so the flag is already true when exec returns to the caller.
        searchRequested_ = true;
        reject();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(picture);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(search);
    buttons->addWidget(close);
    listColumn_->addWidget(list_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(listColumn_, 1);
    layout->addLayout(buttons);
    AddButtonMnemonics(*this);

    // Sum of the column widths plus 160 for the button column, capped at 1000: columns of 300, 200
    // and 100 give 760 by 420, columns totalling 1200 give 1000.
    int width = 0;
    for (const ResultColumnSpec& column : model_->Columns()) width += column.width;
    resize(std::min(width + 160, 1000), 420);
    // sortState_ is still 0 here, so ApplySort only hides the indicator and the rows keep the
    // order they were given in.
    ShowRows(std::move(rows));
}

void ResultWindow::ShowRows(std::vector<Position> rows) {
    model_->SetRows(std::move(rows));
    ApplySort();
    SelectFirstRow();
}

void ResultWindow::SortByColumn(int column) {
    // Column c is stored as c + 1 so that 0 can mean unsorted: a first click on column 2 gives 3
    // (ascending), the next gives -3 and the one after that 3 again. A click on another column
    // always starts ascending.
    const int k = column + 1;
    sortState_ = sortState_ == k ? -k : k;
    ApplySort();
    SelectFirstRow();
}

void ResultWindow::ApplySort() {
    QHeaderView* header = list_->horizontalHeader();
    // Unsorted keeps the model's row order as it was given.
    if (sortState_ == 0) {
        header->setSortIndicatorShown(false);
        return;
    }
    const int column = std::abs(sortState_) - 1;
    model_->Sort(column, numericSort_, sortState_ < 0);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, sortState_ > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ResultWindow::SelectFirstRow() {
    if (model_->rowCount() == 0) return;
    // The first row of the new order, in column 0, so Enter and Save start from a known row.
    list_->setCurrentIndex(model_->index(0, 0));
    list_->scrollToTop();
    list_->setFocus();
}

void ResultWindow::ChooseCurrentRow() {
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid()) return;
    // The node, not the row number, is kept, since rows move when the list is sorted.
    chosen_ = model_->Rows()[std::size_t(current.row())];
    accept();
}

bool ResultWindow::eventFilter(QObject* watched, QEvent* event) {
    // Other keys, and events for other objects, pass on to the default handling.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ChooseCurrentRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ResultWindow::Save() {
    // Without a LastSaveDir the dialog is given an empty folder.
    const QString folder = settings_.lastSaveDir ? *settings_.lastSaveDir : QString();
    const QString path = askPath_(folder);
    if (path.isEmpty()) return;
    // A non-empty text means the path is the open collection file; nothing is written then.
    if (const QString refused = OutputOverCollectionText(path, settings_.openCollection); !refused.isEmpty()) {
        ShowErrorMessage(refused);
        return;
    }
    bool saved = false;
    {
        // The wait window stays up only for this block, so it is gone before the result message
        // appears.
        const WaitWindowScope wait(MessageText(Msg::Saving));
        SetWaitText(MessageText(Msg::PleaseWait) + QStringLiteral("..."));
        // listFile_ gets the rows in the model's current order, so the file follows the sort the
        // user sees.
        saved = RunBehindWaitWindow([this, path](JobProgress&) { return WriteResultListFile(path, listFile_(model_->Rows())); });
    }
    const QString fileName = QStringLiteral(": ") + path;
    if (saved) {
        // A folder that refused the file is no place to start the next save dialog in.
        if (settings_.lastSaveDir) *settings_.lastSaveDir = QFileInfo(path).absolutePath();
        ShowMessageWindow(MessageText(Msg::ReportCreated) + fileName, MessageText(Msg::Information),
                          MessageText(Msg::Ok), {}, {}, 1, kInformationIcon);
    } else {
        ShowMessageWindow(MessageText(Msg::CannotSaveFile) + fileName, MessageText(Msg::Error), MessageText(Msg::Ok),
                          {}, {}, 1, kErrorIcon);
    }
}

}  // namespace velmora
