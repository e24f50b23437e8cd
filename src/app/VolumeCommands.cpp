/*
 * Carries out the volume maintenance commands on the collection tree in response to the main
 * window's actions and to in-place caption edits from the file list. Each command finds its
 * volumes, from the browser's current node or from the volume list dialog's choice, asks for
 * confirmation where needed, and changes the tree through the volume operations. Delete, Merge and
 * Sort show a wait step first and end with the browser's refresh after change. Renames and caption
 * edits change only a record's text, so they refresh texts, mark the collection changed and update
 * the menu states.
 */
#include "app/VolumeCommands.h"

#include "app/Browser.h"
#include "app/FileListModel.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "app/MountedVolumeCommands.h"
#include "app/RenameLabelDialog.h"
#include "app/ViewTreeModel.h"
#include "app/VolumeListDialog.h"
#include "browser/BrowserTexts.h"
#include "core/Collection.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "core/VolumeOperations.h"
#include "widgets/MessageWindow.h"
#include "widgets/WaitWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTableView>
#include <QTreeView>

namespace velmora {
namespace {

// Builds the string from the view's bytes and length, so the text need not end in a null.
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

bool AskYesNo(Msg question) {
    // Only the first button, Yes, answers true.
    return ShowMessageWindow(MessageText(question), MessageText(Msg::Confirmation), MessageText(Msg::Yes),
                             MessageText(Msg::No), {}, 2, kQuestionIcon) == 1;
}

void ShowWaitStep(Msg title, Msg text) {
    // Shows the title, then the step line with trailing dots, as the search's wait window does.
    ShowWaitWindow(MessageText(title));
    SetWaitText(MessageText(text) + QStringLiteral("..."));
}

}  // namespace

VolumeCommands::VolumeCommands(MainWindow& window, Collection& collection, Browser& browser)
    : QObject(&window), window_(window), collection_(collection), browser_(browser) {
    MainActions& a = window.Actions();
    connect(a.Delete1, &QAction::triggered, this, &VolumeCommands::ShowVolumeList);
    connect(a.Delete2, &QAction::triggered, this, &VolumeCommands::DeleteCurrentVolume);
    connect(a.Sort1, &QAction::triggered, this, &VolumeCommands::Sort);
    connect(a.Rename1, &QAction::triggered, this, &VolumeCommands::RenameCurrentVolume);
    // The menu Rename and the pop-up Rename both rename the current volume.
    connect(a.Rename2, &QAction::triggered, this, &VolumeCommands::RenameCurrentVolume);
    connect(a.Cheat1, &QAction::triggered, this, &VolumeCommands::EnableCheatMode);
    connect(a.Selection1, &QAction::triggered, this, &VolumeCommands::SelectAllRows);
    connect(a.Copy1, &QAction::triggered, this, &VolumeCommands::CopyCaption);
    // The file list model reports in-place caption edits, which only cheat mode makes possible.
    connect(&browser.ListModel(), &FileListModel::CaptionEdited, this, &VolumeCommands::EditCaption);
}

Position VolumeCommands::CurrentVolume() const {
    const Position current = browser_.CurrentNode();
    // Only a level-1 node is a volume; a folder, a file or no node gives kNoPosition, and the
    // volume commands then do nothing.
    return current != kNoPosition && collection_.Tree().Level(current) == 1 ? current : kNoPosition;
}

void VolumeCommands::ShowVolumeList() {
    const MainActions& a = window_.Actions();
    std::unordered_map<Position, QString> drives;
    // Each mounted drive's state caption is stored by volume position, for the list's Drive
    // column.
    for (const VolumeDrive& drive : window_.MountedVolumes().Drives()) drives[drive.volume] = DriveStateCaption(drive);
    VolumeListDialog dialog(collection_.Tree(),
                            {a.FullPath1->isChecked(), a.GridLines1->isChecked(), a.HotTrack1->isChecked(),
                             std::move(drives)},
                            [this](Position volume) { browser_.SelectNode(volume); }, &window_);
    dialog.exec();
    // The outcome is read after exec returns; Closed does nothing.
    switch (dialog.Outcome()) {
        case VolumeListDialog::Remove: DeleteChosenVolumes(dialog.Chosen()); break;
        case VolumeListDialog::Merge: MergeChosenVolumes(dialog.Chosen()); break;
        case VolumeListDialog::Closed: break;
    }
}

void VolumeCommands::DeleteCurrentVolume() {
    const Position volume = CurrentVolume();
    // Nothing happens when there is no current volume or when the answer is No.
    if (volume != kNoPosition && AskYesNo(Msg::DeleteVolumeQuestion)) DeleteChosenVolumes({volume});
}

void VolumeCommands::DeleteChosenVolumes(std::vector<Position> volumes) {
    // An empty choice returns before any wait window shows.
    if (volumes.empty()) return;
    ShowWaitStep(Msg::Deleting, Msg::RemoveSelection);
    velmora::DeleteVolumes(collection_.Tree(), std::move(volumes), collection_.Today());
    browser_.RefreshAfterChange(true);
}

void VolumeCommands::MergeChosenVolumes(std::vector<Position> volumes) {
    if (volumes.empty()) return;
    ShowWaitStep(Msg::Building, Msg::CopyData);
    const Position merged = velmora::MergeVolumes(
        collection_.Tree(), std::move(volumes), MessageText(Msg::Volume).toStdString(), collection_.Today());
    browser_.RefreshAfterChange(true);
    // The merged volume is selected before the rename, so the browser shows it while its label is
    // asked for.
    browser_.SelectNode(merged);
    RenameVolume(merged);
}

void VolumeCommands::Sort() {
    if (!AskYesNo(Msg::SortQuestion)) return;
    ShowWaitStep(Msg::Sorting, Msg::ReindexData);
    SortCollection(collection_.Tree());
    browser_.RefreshAfterChange(false);
    ShowInformationMessage(MessageText(Msg::SortFinished));
}

void VolumeCommands::RenameCurrentVolume() {
    const Position volume = CurrentVolume();
    if (volume != kNoPosition) RenameVolume(volume);
}

void VolumeCommands::RenameVolume(Position volume) {
    CollectionTree& tree = collection_.Tree();
    const std::string_view name = RecordName(tree.Text(volume));
    // The label is edited in its stored form: what is typed is stored as it is.
    const QString typed = RenameLabel(DisplayedName(name), FromUtf8(VolumeLabelPart(name)), &window_);
    // On nullopt the record stays as it is and nothing is marked changed.
    const std::optional<std::string> renamed = RelabelledVolumeName(name, typed.toStdString());
    if (!renamed) return;
    tree.SetText(volume, RenamedRecord(tree.Text(volume), *renamed));
    // Only text changed, so the tree model repaints instead of rebuilding.
    browser_.TreeModel().RefreshTexts();
    collection_.SetCollectionChanged();
    browser_.RefreshMenuStates();
}

void VolumeCommands::EnableCheatMode() {
    cheatMode_ = true;
    browser_.ListModel().SetCaptionsEditable(true);
    // Editing starts with the platform's edit key or a click on a row that is already selected.
    window_.FileList()->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    ShowMessageWindow(QStringLiteral("Cheat mode enabled. You can do more now!"), MessageText(Msg::Warning),
                      MessageText(Msg::Ok), {}, {}, 1, kWarningIcon);
}

void VolumeCommands::EditCaption(Position position, const QString& caption) {
    CollectionTree& tree = collection_.Tree();
    // The caption counts as shown without its extension only for a file (a node without children),
    // and only while the list hides extensions.
    const bool extensionHidden = !browser_.ListModel().ShowsExtensions() && !tree.HasChildren(position);
    const std::optional<std::string> record =
        RecordWithEditedCaption(tree.Text(position), caption.toStdString(), extensionHidden);
    // An edit that gives no record is dropped.
    if (!record) return;
    tree.SetText(position, *record);
    browser_.ListModel().RefreshTexts();
    collection_.SetCollectionChanged();
    browser_.RefreshMenuStates();
}

void VolumeCommands::SelectAllRows() {
    if (window_.FileList()->hasFocus()) window_.FileList()->selectAll();
}

void VolumeCommands::CopyCaption() {
    QString text;
    if (window_.FileList()->hasFocus()) {
        const QModelIndex focused = window_.FileList()->currentIndex();
        if (!focused.isValid()) return;
        // The file list's text comes from its model by row, whichever column has the focus.
        text = browser_.ListModel().Caption(focused.row());
    } else if (window_.ViewTree()->hasFocus()) {
        const QModelIndex selected = window_.ViewTree()->currentIndex();
        if (!selected.isValid()) return;
        // The view tree copies the text its row displays.
        text = selected.data(Qt::DisplayRole).toString();
    } else {
        return;
    }
    QApplication::clipboard()->setText(text);
}

}  // namespace velmora
