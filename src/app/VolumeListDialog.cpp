/*
 * Shows the collection's volumes in a sortable table and lets the user pick several for removal or
 * merging, or jump to one in the browser. A private table model holds the rows built from the
 * tree, with each mounted drive's caption filled in, and sorts them in place when a header is
 * clicked. The dialog changes nothing itself: Remove and Merge, once confirmed, store the outcome
 * and the chosen positions in sorted order and accept, and the caller reads Outcome and Chosen
 * after exec. The selection is tracked by volume position, which is what survives a re-sort, and
 * an event filter catches Delete and Enter on the list.
 */
#include "app/VolumeListDialog.h"

#include "core/Messages.h"
#include "widgets/AppIcons.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/MessageWindow.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

// The smallest width of the name column after it is fitted to its contents.
inline constexpr int kMinimumNameWidth = 180;

class VolumeListModel : public QAbstractTableModel {
public:
    VolumeListModel(std::vector<VolumeListRow> rows, QObject* parent)
        : QAbstractTableModel(parent), rows_(std::move(rows)) {
        // Without marked volumes the list shows no images at all; with them, unmarked rows keep
        // the room so the names stay aligned.
        if (std::any_of(rows_.begin(), rows_.end(), [](const VolumeListRow& row) { return row.marked; })) {
            // The marked volume icon and a transparent 16x16 blank are made only when some row is
            // marked; otherwise markIcon_ stays null, which data reads as "no images".
            markIcon_ = WithMarkOverlay(LoadIcon(AppIcon::Volume));
            QPixmap blank(16, 16);
            blank.fill(Qt::transparent);
            blankIcon_ = QIcon(blank);
        }
    }

    const VolumeListRow& Row(int row) const { return rows_[std::size_t(row)]; }

    void Sort(VolumeListColumn column, bool descending) {
        // A reset rather than row moves, so views drop their selection and current index; SortBy
        // restores both afterwards.
        beginResetModel();
        SortVolumeListRows(rows_, column, descending);
        endResetModel();
    }

    // A flat table: only the invisible root has rows and columns.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kVolumeListColumns; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const VolumeListRow& row = rows_[std::size_t(index.row())];
        switch (role) {
            case Qt::DisplayRole: return row.Text(VolumeListColumn(index.column()));
            case Qt::TextAlignmentRole: return int(Alignment(index.column()));
            case Qt::DecorationRole:
                // Images appear only in the first column.
                if (index.column() != 0 || markIcon_.isNull()) return {};
                return row.marked ? markIcon_ : blankIcon_;
            default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal) return {};
        // One header text per column, in column order, indexed directly by section.
        static constexpr Msg kHeaders[kVolumeListColumns] = {Msg::Volume,   Msg::Date,    Msg::Size,
                                                             Msg::Duration, Msg::BitRate, Msg::Drive};
        if (role == Qt::DisplayRole) return MessageText(kHeaders[section]);
        if (role == Qt::TextAlignmentRole) return int(Alignment(section));
        return {};
    }

private:
    // Size, duration and bit rate are right-aligned.
    static Qt::Alignment Alignment(int column) {
        // The columns from Size to BitRate count as numbers.
        const bool number = column >= int(VolumeListColumn::Size) && column <= int(VolumeListColumn::BitRate);
        return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }

    std::vector<VolumeListRow> rows_;
    QIcon markIcon_, blankIcon_;
};

namespace {

std::vector<VolumeListRow> RowsWithDrives(const CollectionTree& tree, const VolumeListDialog::Options& options) {
    std::vector<VolumeListRow> rows = VolumeListRows(tree, options.fullPath);
    for (VolumeListRow& row : rows) {
        // A volume with no entry in the map keeps the drive text that VolumeListRows gave it.
        if (const auto drive = options.drives.find(row.volume); drive != options.drives.end()) row.drive = drive->second;
    }
    return rows;
}

}  // namespace

VolumeListDialog::VolumeListDialog(const CollectionTree& tree, const Options& options,
                                   std::function<void(Position)> showVolume, QWidget* parent)
    : QDialog(parent),
      model_(new VolumeListModel(RowsWithDrives(tree, options), this)),
      list_(new QTableView),
      remove_(new QPushButton(MessageText(Msg::Remove))),
      merge_(new QPushButton(MessageText(Msg::Merge))),
      showVolume_(std::move(showVolume)) {
    setWindowTitle(MessageText(Msg::VolumeList));
    // No help button in the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(320, 240);

    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setWordWrap(false);
    list_->setShowGrid(options.gridLines);
    list_->setMouseTracking(options.hotTrack);
    // Hover on the viewport, together with mouse tracking, lets rows highlight under the mouse
    // when hot tracking is on.
    list_->viewport()->setAttribute(Qt::WA_Hover, options.hotTrack);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: the font height plus 6 pixels.
    list_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* header = list_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(false);  // until a column is clicked: collection order
    // Every column as wide as its texts, the names at least a fair width; the dialog opens wide
    // enough for all of them, and a smaller one scrolls instead of squeezing the names away.
    list_->resizeColumnsToContents();
    // Example: a name column fitted to 120 pixels is widened to 180, while one fitted to 250 stays
    // at 250.
    header->resizeSection(0, std::max(header->sectionSize(0), kMinimumNameWidth));
    header->setStretchLastSection(true);
    connect(header, &QHeaderView::sectionClicked, this, &VolumeListDialog::SortBy);
    connect(list_, &QAbstractItemView::doubleClicked, this, &VolumeListDialog::ShowCurrentVolume);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &VolumeListDialog::RefreshButtons);
    list_->installEventFilter(this);
    // The first row becomes current without being selected, so the keyboard starts at the top
    // while Remove and Merge stay disabled.
    if (model_->rowCount() > 0) {
        list_->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
    }

    auto* close = new QPushButton(MessageText(Msg::Close));
    // No button becomes default on focus, so Enter never presses Remove or Merge; on the list, the
    // event filter uses it to show the current volume.
    for (QPushButton* button : {remove_, merge_, close}) button->setAutoDefault(false);
    connect(remove_, &QPushButton::clicked, this, [this] { Choose(Remove, Msg::DeleteVolumesQuestion); });
    connect(merge_, &QPushButton::clicked, this, [this] { Choose(Merge, Msg::MergeVolumesQuestion); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(remove_);
    buttons->addWidget(merge_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    // The buttons start out matching the empty selection.
    RefreshButtons();
    list_->setFocus();
    // The width that shows every column: the header's length, both sides of the frame and a
    // vertical scroll bar.
    const int columnsWidth = header->length() + 2 * list_->frameWidth() + list_->verticalScrollBar()->sizeHint().width();
    // Clamped between 560 and 1000 pixels: columns of 700 with 22 pixels of margins give 722, and
    // 1200 gives 1000.
    resize(std::clamp(columnsWidth + layout->contentsMargins().left() + layout->contentsMargins().right(), 560, 1000),
           320);
    // Runs last, once every button exists.
    AddButtonMnemonics(*this);
}

VolumeListDialog::~VolumeListDialog() = default;

std::vector<Position> VolumeListDialog::SelectedVolumes() const {
    std::vector<Position> volumes;
    // Each fully selected row maps to its volume position.
    for (const QModelIndex& row : list_->selectionModel()->selectedRows()) volumes.push_back(model_->Row(row.row()).volume);
    // Sorted by position, as SortBy's binary_search needs, and in that order the chosen volumes
    // are handed back.
    std::sort(volumes.begin(), volumes.end());
    return volumes;
}

void VolumeListDialog::RefreshButtons() {
    const qsizetype selected = list_->selectionModel()->selectedRows().size();
    // Remove needs one selected volume; Merge needs at least two.
    remove_->setEnabled(selected >= 1);
    merge_->setEnabled(selected >= 2);
}

void VolumeListDialog::Choose(Result result, Msg question) {
    std::vector<Position> volumes = SelectedVolumes();
    // The Delete key can reach here with nothing selected, so that case warns and leaves the
    // dialog open.
    if (volumes.empty()) {
        ShowMessageWindow(MessageText(Msg::NothingSelected), MessageText(Msg::Warning), MessageText(Msg::Ok),
                          {}, {}, 1, kWarningIcon);
        return;
    }
    // Only Yes, the first button, goes on; any other answer leaves the dialog open.
    if (ShowMessageWindow(MessageText(question), MessageText(Msg::Confirmation), MessageText(Msg::Yes),
                          MessageText(Msg::No), {}, 2, kQuestionIcon) != 1) {
        return;
    }
    // The outcome and the choice are stored before accept, so they are ready when exec returns.
    outcome_ = result;
    chosen_ = std::move(volumes);
    accept();
}

void VolumeListDialog::ShowCurrentVolume() {
    const QModelIndex current = list_->currentIndex();
    // Does nothing without a current row or a callback.
    if (current.isValid() && showVolume_) showVolume_(model_->Row(current.row()).volume);
}

void VolumeListDialog::SortBy(int column) {
    // A second click on the same column flips the order, and a new column starts ascending.
    // Example: Size, Size, Date gives ascending, descending, ascending.
    descending_ = column == sortColumn_ && !descending_;
    sortColumn_ = column;
    // The selection and the current row are saved by volume position before the model reset drops
    // them.
    const std::vector<Position> selected = SelectedVolumes();
    const Position current = list_->currentIndex().isValid() ? model_->Row(list_->currentIndex().row()).volume
                                                             : kNoPosition;
    model_->Sort(VolumeListColumn(column), descending_);
    QHeaderView* header = list_->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The rows keep their selection across the new order.
    QItemSelection selection;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const Position volume = model_->Row(row).volume;
        if (std::binary_search(selected.begin(), selected.end(), volume)) {
            // Each saved volume's whole row, across all columns, is selected again.
            selection.select(model_->index(row, 0), model_->index(row, kVolumeListColumns - 1));
        }
        // NoUpdate moves the current row without touching the selection being rebuilt.
        if (volume == current) list_->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
    }
    // ClearAndSelect replaces any remaining selection with the rebuilt one in one step, and
    // selectionChanged then refreshes the buttons.
    list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

bool VolumeListDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Delete asks to remove the selection, just like the Remove button.
        if (key == Qt::Key_Delete) {
            Choose(Remove, Msg::DeleteVolumesQuestion);
            return true;
        }
        // Both Enter keys show the current volume in the browser; returning true keeps the key
        // from reaching the list.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ShowCurrentVolume();
            return true;
        }
    }
    // Other events go on as usual.
    return QDialog::eventFilter(watched, event);
}

}  // namespace velmora
