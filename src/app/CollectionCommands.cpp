/*
 * Carries out the collection file commands of the main window's menu: new, open, reopen, save,
 * save as and import. New, Open and Reopen first pass through ConfirmDiscard when there are
 * unsaved changes. Reading and writing run as background jobs behind a modal wait window. Taking
 * the result into the collection and refreshing the browser happen afterwards on the window
 * thread. Every successful open or save ends in Opened, which updates the reopen list, the window
 * title and the menu states; file names come from askFile_, which is called with a
 * FileDialogRequest.
 */
#include "app/CollectionCommands.h"

#include "app/Browser.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "core/Collection.h"
#include "core/JobWaitSteps.h"
#include "core/Messages.h"
#include "fingerprint/FingerprintStore.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageWindow.h"
#include "widgets/WaitWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTreeView>

#include <algorithm>

namespace velmora {
namespace {

// Given to the dialogs as the default suffix, so a name typed without an extension gets ".col".
const QString kCollectionSuffix = QStringLiteral("col");

// The steps of a collection operation's half that runs on the window thread, in the wait window
// that its scope shows.
class WaitWindowSteps : public WaitObserver {
public:
    // HideWait does nothing here, because the wait window belongs to the scope of the caller that
    // showed it.
    void ShowWait(Msg titleMessage, Msg textMessage) override {
        ShowWaitWindow(MessageText(titleMessage));
        SetWaitText(MessageText(textMessage) + QStringLiteral("..."));
    }
    void HideWait() override {}
};

// With "*.col" this gives the collection-file text followed by " (*.col)".
QString CollectionFilter(const QString& patterns) {
    return MessageText(Msg::CollectionFile) + QStringLiteral(" (") + patterns + u')';
}

}  // namespace

// Returns an empty string on cancel or when no file is chosen. Save mode accepts new names and
// preselects request.fileName; Open mode accepts only existing files.
QString AskWithFileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder, request.filter);
    PrepareFileDialog(dialog);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (request.kind == FileDialogRequest::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(request.fileName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

CollectionCommands::CollectionCommands(MainWindow& window, Collection& collection, Browser& browser)
    : QObject(&window), window_(window), collection_(collection), browser_(browser) {
    MainActions& a = window.Actions();
    connect(a.New1, &QAction::triggered, this, &CollectionCommands::New);
    connect(a.Open1, &QAction::triggered, this, &CollectionCommands::Open);
    connect(a.Save1, &QAction::triggered, this, &CollectionCommands::Save);
    connect(a.SaveAs1, &QAction::triggered, this, &CollectionCommands::SaveAs);
    connect(a.Import1, &QAction::triggered, this, &CollectionCommands::Import);
    for (QMenu* menu : {a.Reopen1, a.OpenDropDown}) {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillReopenMenu(menu); });
    }
}

void CollectionCommands::New() {
    if (!ConfirmDiscard()) return;
    collection_.New();
    ShowCollection();
}

void CollectionCommands::Open() {
    const QString path =
        askFile_({FileDialogRequest::Open, MessageText(Msg::Open), window_.AppSettings().LastOpenDir,
                  QString(), CollectionFilter(QStringLiteral("*.col")), kCollectionSuffix});
    if (!path.isEmpty()) OpenWithPrompt(path);
}

// The folder is remembered even when the user then cancels at the discard question.
void CollectionCommands::OpenWithPrompt(const QString& path) {
    window_.AppSettings().LastOpenDir = QFileInfo(path).absolutePath();
    if (!ConfirmDiscard()) return;
    if (OpenFile(path, false)) window_.ViewTree()->setFocus();
}

// quiet suppresses only the error message; the result still decides the reopen list and the
// caller's focus change.
bool CollectionCommands::OpenFile(const QString& path, bool quiet) {
    const CollectionResult result =
        ReadAndShow(Msg::Loading, &Collection::ReadForOpen, &Collection::TakeOpened, path);
    if (!quiet) ShowResultMessage(result);
    if (result.ok) Opened(collection_.CurrentCollection());
    return result.ok;
}

// A collection that was never saved has no path, so Save falls back to Save As. A false result,
// for example on cancel, lets ConfirmDiscard stop the command it guards.
bool CollectionCommands::Save() {
    if (collection_.CurrentCollection().isEmpty()) return SaveAs();
    return SaveFile(collection_.CurrentCollection());
}

// The dialog starts in the current file's folder while that folder exists, and in the last save
// folder otherwise. The name is prefilled with the file's base name without its extension.
bool CollectionCommands::SaveAs() {
    Settings& settings = window_.AppSettings();
    QString folder = settings.LastSaveDir;
    QString name;
    if (!collection_.CurrentCollection().isEmpty()) {
        const QFileInfo current(collection_.CurrentCollection());
        if (current.absoluteDir().exists()) folder = current.absolutePath();
        name = current.completeBaseName();
    }
    const QString path = askFile_({FileDialogRequest::Save, MessageText(Msg::SaveAs), folder, name,
                                   CollectionFilter(QStringLiteral("*.col")), kCollectionSuffix});
    if (path.isEmpty() || !SaveFile(path)) return false;
    // Only a folder that took the file is where the next save dialog starts.
    settings.LastSaveDir = QFileInfo(path).absolutePath();
    return true;
}

// The previous path is read before the save because TakeSaved can change the current path.
// Fingerprints are then carried from the old location to the new one; a failure there is reported,
// but the save still counts as done.
bool CollectionCommands::SaveFile(const QString& path) {
    if (!ConfirmReplacingOtherSave(path)) return false;
    const QString previous = collection_.CurrentCollection();
    collection_.PrepareSave();
    SavedFile saved;
    {
        const WaitWindowScope wait(MessageText(Msg::Saving));
        // The modal wait window keeps every change of the tree out until the file is written.
        saved = RunBehindWaitWindow([&tree = collection_.Tree(), path,
                                     autoBackup = window_.AppSettings().AutoBackup](JobProgress& progress) {
            JobWaitSteps steps(progress);
            return Collection::WriteForSave(tree, path, autoBackup, &steps);
        });
    }
    const CollectionResult result = collection_.TakeSaved(std::move(saved));
    ShowResultMessage(result);
    if (!result.ok) return false;
    if (!CarryFingerprints(previous, collection_.CurrentCollection())) {
        ShowErrorMessage(MessageText(Msg::CannotSaveFile) + QStringLiteral(": ") +
                         FingerprintFolder(collection_.CurrentCollection()));
    }
    Opened(collection_.CurrentCollection());
    return true;
}

// Another program may have saved the file since it was opened or saved here: replacing it then
// loses that program's work, so the user decides (No focused).
bool CollectionCommands::ConfirmReplacingOtherSave(const QString& path) {
    if (QFileInfo(path).absoluteFilePath() != collection_.CurrentCollection() || !collection_.FileChangedOnDisk())
        return true;
    // The buttons are Yes (1) and No (2), with 2 as the default; only Yes lets the save go on.
    return ShowMessageWindow(collection_.CurrentCollection() + u'\n' + MessageText(Msg::ReplaceFileQuestion),
                             MessageText(Msg::Confirmation), MessageText(Msg::Yes), MessageText(Msg::No), {}, 2,
                             kQuestionIcon) == 1;
}

// Import accepts .col and .vlm files. It calls neither ConfirmDiscard nor Opened, so the current
// file name and the reopen list stay as they were.
void CollectionCommands::Import() {
    Settings& settings = window_.AppSettings();
    const QString path =
        askFile_({FileDialogRequest::Open, MessageText(Msg::Import), settings.LastOpenDir, QString(),
                  CollectionFilter(QStringLiteral("*.col *.vlm")), kCollectionSuffix});
    if (path.isEmpty()) return;
    settings.LastOpenDir = QFileInfo(path).absolutePath();
    const CollectionResult result =
        ReadAndShow(Msg::Importing, &Collection::ReadForImport, &Collection::TakeImported, path);
    // A damaged file imports what was read before the damage, after saying so.
    ShowResultMessage(result);
    if (result.ok) ShowInformationMessage(MessageText(Msg::ImportFinished));
}

// Yes saves and goes on only when the save succeeded, so a cancelled Save As stops the command. No
// discards the changes, and Cancel or closing the window stops the command.
bool CollectionCommands::ConfirmDiscard() {
    if (!collection_.CollectionChanged()) return true;
    switch (ShowMessageWindow(MessageText(Msg::SaveChangesQuestion), MessageText(Msg::Confirmation),
                              MessageText(Msg::Yes), MessageText(Msg::No), MessageText(Msg::Cancel), 1,
                              kQuestionIcon)) {
        case 1: return Save();
        case 2: return true;
        default: return false;
    }
}

// The menu is rebuilt each time it is shown. Empty slots are skipped and the numbering counts only
// filled ones. A path "A&B" becomes "1 A&&B", which shows as "1 A&B".
void CollectionCommands::FillReopenMenu(QMenu* menu) {
    menu->clear();
    Settings& settings = window_.AppSettings();
    int number = 0;
    for (const QString& path : settings.LastCol) {
        if (path.isEmpty()) continue;
        // The path is data: "&" in it must stay a character, not become a mnemonic.
        QString caption = QString::number(++number) + u' ' + path;
        QAction* item = menu->addAction(caption.replace(u'&', QStringLiteral("&&")));
        connect(item, &QAction::triggered, this, [this, path] { OpenWithPrompt(path); });
    }
    if (number == 0) return;
    menu->addSeparator();
    connect(menu->addAction(MessageText(Msg::Clear)), &QAction::triggered, this, [this] {
        // Every slot is emptied but the number of slots stays the same; the Reopen item is then
        // disabled.
        window_.AppSettings().LastCol.fill(QString());
        RefreshReopenState();
    });
}

void CollectionCommands::RefreshReopenState() {
    const auto& entries = window_.AppSettings().LastCol;
    window_.Actions().Reopen1->setEnabled(
        std::any_of(entries.begin(), entries.end(), [](const QString& entry) { return !entry.isEmpty(); }));
}

// value(i) yields an empty string past the end of the updated list, so any slot beyond it becomes
// empty.
void CollectionCommands::Opened(const QString& path) {
    auto& entries = window_.AppSettings().LastCol;
    const QStringList updated = UpdatedReopenList(QStringList(entries.begin(), entries.end()), path);
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = updated.value(qsizetype(i));
    RefreshReopenState();
    window_.setWindowTitle(collection_.WindowTitle());
    browser_.RefreshMenuStates();
}

// The file is read as a background job behind the wait window; what was read is taken into the
// collection, and the collection shown, on the window thread before the wait window goes.
template <class File>
CollectionResult CollectionCommands::ReadAndShow(Msg title, File (*read)(const QString&, WaitObserver*),
                                                 CollectionResult (Collection::*take)(File, WaitObserver*),
                                                 const QString& path) {
    // The scope covers the job, the take step and ShowCollection, so the wait window stays up
    // until the view has been rebuilt.
    const WaitWindowScope wait(MessageText(title));
    File file = RunBehindWaitWindow([read, path](JobProgress& progress) {
        JobWaitSteps steps(progress);
        return read(path, &steps);
    });
    WaitWindowSteps steps;
    // The read result is moved into the member function that take points to, together with steps
    // that drive the window-thread part in the same wait window.
    const CollectionResult result = (collection_.*take)(std::move(file), &steps);
    if (result.ok) ShowCollection();
    return result;
}

// The view tree is rebuilt first, so the status bar and the menus read the new selection.
void CollectionCommands::ShowCollection() {
    browser_.RebuildViewTree();
    browser_.RefreshStatusBar();
    browser_.RefreshMenuStates();
    window_.setWindowTitle(collection_.WindowTitle());
}

// Only a result that carries a message shows one. A damaged import can carry a message and still
// be ok.
void CollectionCommands::ShowResultMessage(const CollectionResult& result) {
    if (result.message) ShowErrorMessage(result.MessageLine());
}

}  // namespace velmora
