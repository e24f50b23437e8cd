/*
 * Runs the file renamer window. A folder tree picks the folder, a background loader reads its
 * entries into renamer_, and the table view shows them through RenamerListModel. Rename, Restore
 * and caption edits go to renamer_ off the window thread through OffWindowThread. Each file's
 * result comes back to the window thread, so failures can be shown and the user can stop. Delete
 * works in passes that end at the first failure. The filter table is loaded at start and saved
 * when the window closes, if it may be written.
 */
#include "tools/ui/RenamerDialog.h"

#include "core/MessageIds.h"
#include "core/Messages.h"
#include "platform/Text.h"
#include "tools/NameBuilder.h"
#include "tools/ui/FileErrorWindow.h"
#include "tools/ui/FilterDialog.h"
#include "widgets/FolderTree.h"
#include "tools/ui/RenamerListModel.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/MessageWindow.h"
#include "widgets/WaitWindow.h"

#include <QDesktopServices>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace velmora {
namespace {

// Index + 1 is the number a pattern uses: Title is "%01", Comment "%06", in the legend and the
// pattern menu alike.
constexpr Msg kFieldNames[] = {Msg::Title, Msg::Artist, Msg::Album, Msg::Track, Msg::Year, Msg::Comment};

QString Display(const QByteArray& bytes) { return QFile::decodeName(bytes); }

// Keeps a view from painting while a job changes what it shows.
class PaintPause {
public:
    // Painting stops for the pause's whole lifetime and resumes when it is destroyed, also on an
    // early return.
    explicit PaintPause(QWidget* view) : view_(view) { view_->setUpdatesEnabled(false); }
    ~PaintPause() { view_->setUpdatesEnabled(true); }
    PaintPause(const PaintPause&) = delete;
    PaintPause& operator=(const PaintPause&) = delete;

private:
    QWidget* view_;
};

}  // namespace

template <class Work>
auto RenamerDialog::OffWindowThread(Work work) {
    // Both scopes last for the whole work; the pause ends first, then the wait window.
    const WaitWindowScope wait(windowTitle());
    const PaintPause pause(list_);
    // Gives back what the work returns, e.g. the RenameResult in RenameByHand.
    return RunBehindWaitWindow(std::move(work));
}

RenamerDialog::RenamerDialog(const VolumeTable& volumes, Settings& settings, QWidget* parent,
                             const QString& journalPath, const QString& filterPath)
    : QDialog(parent), settings_(settings), journal_(std::make_shared<RenameJournal>(journalPath)),
      renamer_(*journal_, settings.PreferTag),
      filterPath_(filterPath), tree_(new FolderTree(volumes)), pattern_(new QLineEdit), patternMenu_(new QMenu(this)),
      list_(new QTableView), model_(new RenamerListModel(renamer_, this)),
      rename_(new QPushButton(MessageText(Msg::Rename))), restore_(new QPushButton(MessageText(Msg::Restore))),
      delete_(new QPushButton(MessageText(Msg::Delete))), filter_(new QPushButton(MessageText(Msg::Filter))) {
    setWindowTitle(MessageText(Msg::FileRenamer));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(480, 380);
    resize(820, 620);

    switch (LoadFilterFile(filterPath_, table_)) {
    case FilterFileState::kRead: break;
    // An unreadable filter file leaves the defaults in use and turns off writing, so closing does
    // not overwrite the file unless the user edits the table.
    case FilterFileState::kUnreadable: filterWritable_ = false; [[fallthrough]];
    case FilterFileState::kMissing: table_ = DefaultReplacementTable(); break;
    }

    tree_->setRootIsDecorated(false);
    tree_->SetActive(true);
    auto* source = new QGroupBox(MessageText(Msg::Source));
    (new QVBoxLayout(source))->addWidget(tree_);

    pattern_->setMaxLength(kMaxPatternLength);
    pattern_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* name = new QGroupBox(MessageText(Msg::Name));
    auto* nameLayout = new QGridLayout(name);
    nameLayout->addWidget(pattern_, 0, 0, 1, 4);
    for (int field = 0; field < 6; ++field) {
        // The legend fills two columns of three rows: field 4 goes to row 1 + 4 % 3 = 2 and column
        // 4 / 3 * 2 = 2, labelled "%05".
        nameLayout->addWidget(new QLabel(QStringLiteral("%0") + QString::number(field + 1)), 1 + field % 3, field / 3 * 2);
        nameLayout->addWidget(new QLabel(MessageText(kFieldNames[field])), 1 + field % 3, field / 3 * 2 + 1);
    }
    nameLayout->setRowStretch(4, 1);  // the legend keeps to the pattern

    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A caption is edited with the edit key or a click on a selected row; the typed text reaches
    // RenameByHand through OnCaptionEdited.
    list_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setSectionsClickable(true);
    // The indicator stays hidden; the sectionClicked handler below sets it.
    list_->horizontalHeader()->setSortIndicatorShown(false);
    list_->setShowGrid(false);
    list_->setWordWrap(false);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    list_->setColumnWidth(0, 240);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {rename_, restore_, delete_, filter_}) buttons->addWidget(button);
    auto* close = new QPushButton(MessageText(Msg::Close));
    buttons->addWidget(close);
    buttons->addStretch();
    for (QPushButton* button : {rename_, restore_, delete_, filter_, close}) button->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(source, 1);
    top->addWidget(name, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(top, 2);
    left->addWidget(list_, 3);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    model_->OnCaptionEdited = [this](std::size_t entry, const QString& typed) { RenameByHand(entry, typed); };
    // Every selection in the tree loads that folder.
    connect(tree_, &FolderTree::SelectionChanged, this, [this] { LoadFolder(tree_->SelectedPath()); });
    connect(pattern_, &QLineEdit::textChanged, this, &RenamerDialog::UpdateButtons);
    connect(pattern_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        patternMenu_->clear();
        for (int field = 0; field < 6; ++field) {
            patternMenu_->addAction(MessageText(kFieldNames[field]), this, [this, field] {
                // Appends "%0N" only while the text is below the limit; the line edit cuts
                // anything past its maximum length.
                if (pattern_->text().size() < kMaxPatternLength) {
                    pattern_->setText(pattern_->text() + QStringLiteral("%0") + QString::number(field + 1));
                }
            });
        }
        patternMenu_->popup(pattern_->mapToGlobal(at));
    });
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RenamerDialog::UpdateButtons);
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The header has flipped its indicator already; the model knows the order that was.
        const bool wasAscending = model_->SortColumn() == column && model_->SortOrder() == Qt::AscendingOrder;
        const Qt::SortOrder order = wasAscending ? Qt::DescendingOrder : Qt::AscendingOrder;
        list_->horizontalHeader()->setSortIndicator(column, order);
        model_->SortBy(column, order);
    });
    connect(list_, &QAbstractItemView::doubleClicked, this, &RenamerDialog::OpenFile);
    connect(rename_, &QPushButton::clicked, this, &RenamerDialog::RenameSelected);
    connect(restore_, &QPushButton::clicked, this, &RenamerDialog::RestoreSelected);
    connect(delete_, &QPushButton::clicked, this, &RenamerDialog::DeleteSelected);
    connect(filter_, &QPushButton::clicked, this, [this] {
        // After Ok in the filter dialog the table may be saved, even when its file could not be
        // read.
        if (ShowFilterDialog(table_, this)) filterWritable_ = true;
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    pattern_->setText(settings_.LastMacro);
    // Selecting the folder in the tree loads it; without one the list stays empty and disabled.
    connect(tree_, &FolderTree::PathSelected, this, [this](const QModelIndex& found) {
        // Only the PathSelected that answers the start selection is handled: std::exchange reads
        // selectingStart_ and clears it.
        if (!std::exchange(selectingStart_, false)) return;
        // An invalid index loads whatever the tree has selected.
        if (!found.isValid()) LoadFolder(tree_->SelectedPath());
    });
    tree_->SelectPath(QFile::encodeName(settings_.LastEditDir));
    AddButtonMnemonics(*this);
}

// A read under way is abandoned: it holds the journal, and nobody waits for it.
RenamerDialog::~RenamerDialog() {
    // Hides the wait window StartLoading showed, since the window goes away while the read still
    // runs.
    if (loader_.IsRunning()) HideWaitWindow();
}

void RenamerDialog::LoadFolder(const QByteArray& folder) {
    // Remembers the newest request; a running load picks it up when it ends.
    wantedFolder_ = folder;
    ShowFolder({});  // empty and disabled while the folder is read
    // Only one load runs at a time; a request during a load only updates wantedFolder_.
    if (!loader_.IsRunning()) StartLoading();
}

void RenamerDialog::StartLoading() {
    loadingFolder_ = wantedFolder_;
    ShowWaitWindow(MessageText(Msg::Loading));
    SetWaitText(MessageText(Msg::PleaseWait) + QStringLiteral("..."));
    loader_.Start(
        [folder = loadingFolder_, journal = journal_, preferTag = settings_.PreferTag](JobProgress&) {
            return ReadRenamerFolder(folder, *journal, preferTag);
        },
        [this](RenamerFolder read) {
            if (loadingFolder_ != wantedFolder_) {  // another folder was chosen meanwhile
                // Reads the newest folder; the wait window stays up.
                StartLoading();
                return;
            }
            HideWaitWindow();
            ShowFolder(std::move(read));
            // The journal's state is checked after adopting the read.
            if (renamer_.Journal().state == JournalState::kUnreadable) {
                ShowErrorMessage(MessageText(Msg::CannotOpenFile) + QStringLiteral(": ") + journal_->Path());
            }
        });
}

void RenamerDialog::ShowFolder(RenamerFolder folder) {
    renamer_.Adopt(std::move(folder));
    model_->Reset();
    // An empty folder leaves the list disabled.
    list_->setEnabled(!renamer_.Entries().empty());
    // The first row becomes current without being selected, so the keyboard starts at the top
    // while the buttons stay off.
    if (!renamer_.Entries().empty()) list_->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
    UpdateButtons();
}

std::vector<std::size_t> RenamerDialog::SelectedEntries() const {
    QModelIndexList rows = list_->selectionModel()->selectedRows();
    // selectedRows follows the order of selecting, so it is sorted into view order. EntryOf then
    // maps each view row to its entry, because sorting makes the two differ.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<std::size_t> entries;
    for (const QModelIndex& row : rows) entries.push_back(model_->EntryOf(row.row()));
    return entries;
}

void RenamerDialog::DeselectEntries(const std::vector<std::size_t>& entries) {
    if (entries.empty()) return;
    // Marks the entries by index, so each view row is tested in constant time.
    std::vector<bool> deselect(renamer_.Entries().size());
    for (const std::size_t entry : entries) deselect[entry] = true;
    QItemSelection rows;
    const int lastColumn = model_->columnCount() - 1;
    for (int row = 0, rowCount = model_->rowCount(); row < rowCount; ++row) {
        if (!deselect[model_->EntryOf(row)]) continue;
        const int first = row;
        while (row + 1 < rowCount && deselect[model_->EntryOf(row + 1)]) ++row;
        rows.select(model_->index(first, 0), model_->index(row, lastColumn));
    }
    list_->selectionModel()->select(rows, QItemSelectionModel::Deselect);
}

bool RenamerDialog::TakeResult(std::size_t entry, const RenameResult& result, std::vector<std::size_t>& done) {
    // Renamed and unchanged both count as done; they are deselected later.
    if (result.outcome == RenameOutcome::kRenamed || result.outcome == RenameOutcome::kUnchanged) {
        done.push_back(entry);
        return true;
    }
    DeselectEntries(done);  // the list shows the progress behind the message
    // Cleared so the rows already deselected are not deselected again.
    done.clear();
    // ShowFileError returns false on Cancel, which stops the batch.
    return ReportFailure(result, renamer_.PathOf(entry), true);
}

void RenamerDialog::ShowRenamed(const std::vector<std::size_t>& done) {
    DeselectEntries(done);
    // Deselect first, then refresh the captions and re-sort, so the ranges use the view's order
    // from before the sort.
    model_->EntriesChanged();
    model_->Resort();
    UpdateButtons();
}

bool RenamerDialog::ReportFailure(const RenameResult& result, const QByteArray& path, bool withCancel) {
    // A missing file gets its own message; any other failure shows the path and the new name that
    // was tried.
    if (result.outcome == RenameOutcome::kMissing) {
        return ShowFileError(MessageText(Msg::FileDoesNotExist) + QStringLiteral(": ") + Display(path), withCancel);
    }
    return ShowFileError(MessageText(Msg::File) + QStringLiteral(": ") + Display(path) + QStringLiteral("\r\n") +
                       MessageText(Msg::CannotRename) + u' ' + Display(result.newName),
                   withCancel);
}

void RenamerDialog::RenameSelected() {
    // The trimmed pattern is what is both saved as LastMacro and used.
    const std::string pattern = pattern_->text().trimmed().toStdString();
    settings_.LastMacro = QString::fromStdString(pattern);
    settings_.LastEditDir = Display(renamer_.Folder());
    // The entries are taken once at the click, in view order.
    RunBatch([&, entries = SelectedEntries()](const RenameProgress& progress) {
        renamer_.RenameByPattern(entries, pattern, table_, progress);
    });
}

void RenamerDialog::RestoreSelected() {
    std::vector<std::size_t> entries = SelectedEntries();
    // Only changed entries are restored; the rest are skipped before the batch starts.
    std::erase_if(entries, [this](std::size_t entry) { return !renamer_.Entries()[entry].Changed(); });
    RunBatch([&](const RenameProgress& progress) { renamer_.Restore(entries, progress); });
}

void RenamerDialog::RunBatch(const std::function<void(const RenameProgress&)>& batch) {
    std::vector<std::size_t> done;
    // The batch runs off the window thread. Each file's result is handed to the window thread with
    // BlockingQueuedConnection, and the worker waits. As a result, done and goOn, captured by
    // reference, are only touched there.
    OffWindowThread([&](JobProgress&) {
        batch([&](std::size_t entry, const RenameResult& result) {
            bool goOn = true;
            QMetaObject::invokeMethod(this, [&] {
                // OffWindowThread's pause has stopped painting; it is lifted just while the result
                // is taken.
                list_->setUpdatesEnabled(true);  // the list shows the progress behind a message
                goOn = TakeResult(entry, result, done);
                list_->setUpdatesEnabled(false);
            }, Qt::BlockingQueuedConnection);
            // False stops the batch at this file.
            return goOn;
        });
    });
    // The rest of done is deselected after the job.
    ShowRenamed(done);
}

void RenamerDialog::RenameByHand(std::size_t entry, const QString& typed) {
    if (typed.isEmpty()) return;  // an emptied caption keeps the name
    const QByteArray current = renamer_.Entries()[entry].name;
    // Taken before the rename, so a failure names the old path.
    const QByteArray path = renamer_.PathOf(entry);
    const QByteArray name = TypedFileName(current, QFile::encodeName(typed));
    const RenameResult result = OffWindowThread([&](JobProgress&) { return renamer_.RenameTo(entry, name); });
    // The same success test as TakeResult; with one file there is no Cancel.
    if (result.outcome != RenameOutcome::kRenamed && result.outcome != RenameOutcome::kUnchanged) {
        ReportFailure(result, path, false);
    }
    model_->Resort();
    UpdateButtons();
}

void RenamerDialog::DeleteSelected() {
    if (ShowMessageWindow(MessageText(Msg::DeleteFilesQuestion), MessageText(Msg::Confirmation), MessageText(Msg::Yes),
                          MessageText(Msg::No), {}, 1, kQuestionIcon) != 1) {
        UpdateButtons();
        return;
    }
    std::vector<std::size_t> entries = SelectedEntries();
    std::sort(entries.rbegin(), entries.rend());  // from the last: the entries before keep their places
    std::size_t next = 0;
    while (next < entries.size()) {
        // The files are deleted off the window thread, up to the first that cannot be.
        const std::vector<int> errors = OffWindowThread([&, first = next](JobProgress&) {
            std::vector<int> results;
            for (std::size_t i = first; i < entries.size(); ++i) {
                results.push_back(renamer_.DeleteFile(entries[i]));
                // Stops at the first failure so the user decides before more files go.
                if (results.back() != 0) break;
            }
            return results;
        });
        for (const int error : errors) {
            // The results line up with entries from next on; a failed entry stays in the model.
            const std::size_t entry = entries[next++];
            if (error == 0) {
                model_->RemoveEntry(entry);  // the row goes with the entry
                continue;
            }
            // ENOENT means the file is already gone; every other error shows the cannot-open text.
            const Msg text = error == ENOENT ? Msg::FileDoesNotExist : Msg::CannotOpenFile;
            // Cancel ends the command; Ok starts the next pass after the failed file.
            if (!ShowFileError(MessageText(text) + QStringLiteral(": ") + Display(renamer_.PathOf(entry)), true)) return;
        }
    }
    UpdateButtons();
}

void RenamerDialog::OpenFile(const QModelIndex& index) {
    // Only a selected row opens.
    if (!index.isValid() || !list_->selectionModel()->isRowSelected(index.row(), {})) return;
    // Opens the file with the desktop's default program for it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(Display(renamer_.PathOf(model_->EntryOf(index.row())))));
}

void RenamerDialog::keyPressEvent(QKeyEvent* event) {
    // Enter in the list opens the current file instead of going to the dialog's buttons.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && list_->hasFocus()) {
        OpenFile(list_->currentIndex());
        return;
    }
    if (event->matches(QKeySequence::SelectAll) && list_->hasFocus()) {
        list_->selectAll();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RenamerDialog::UpdateButtons() {
    // Checks that the view has a selection model before asking it.
    const bool selected = list_->selectionModel() && list_->selectionModel()->hasSelection();
    // Rename needs a selection and a pattern that PatternHasField accepts.
    rename_->setEnabled(selected && PatternHasField(pattern_->text().toStdString()));
    // Restore needs a selection and at least one changed entry in the folder.
    restore_->setEnabled(selected && renamer_.ChangedCount() > 0);
    delete_->setEnabled(selected);
}

void RenamerDialog::SaveFilterTable() {
    // Not written when the file could not be read and the table was never edited.
    if (!filterWritable_) return;
    if (!SaveFilterFile(filterPath_, table_)) {
        ShowErrorMessage(MessageText(Msg::CannotSaveFile) + QStringLiteral(": ") + filterPath_);
    }
}

void RenamerDialog::done(int result) {
    // accept and reject both end in done, so the table is saved however the window closes.
    SaveFilterTable();
    QDialog::done(result);
}

}  // namespace velmora
