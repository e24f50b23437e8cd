#pragma once

#include "core/MessageIds.h"

#include <QObject>
#include <QString>

#include <functional>

class QMenu;

namespace velmora {

class Browser;
class Collection;
class MainWindow;
class WaitObserver;
struct CollectionResult;

// What the open, save and import dialogs are asked for.
struct FileDialogRequest {
    enum Kind { Open, Save } kind;
    QString title;
    QString folder;
    QString fileName;  // preset name, save only
    QString filter;    // "Collection file (*.col)"
    QString defaultSuffix;
};
// Shows the dialog; the chosen path, or empty when cancelled. The save dialog asks before
// replacing an existing file.
using FileDialogFunction = std::function<QString(const FileDialogRequest&)>;
QString AskWithFileDialog(const FileDialogRequest& request);

// The collection commands of the main window: New, Open, Reopen, Save, Save as and Import, the
// save prompt before changes are lost, the window title and the reopen list.
class CollectionCommands : public QObject {
    Q_OBJECT
public:
    CollectionCommands(MainWindow& window, Collection& collection, Browser& browser);
    // Replaces the file dialogs (tests answer them without a window).
    void SetFileDialogFunction(FileDialogFunction askFile) { askFile_ = std::move(askFile); }

    void New();
    void Open();
    void OpenWithPrompt(const QString& path);
    // Opens without the save prompt; messages only when `quiet` is off. True when opened.
    bool OpenFile(const QString& path, bool quiet);
    bool Save();
    bool SaveAs();
    void Import();

    // When the collection has unsaved changes, asks whether to save them: true to go on (saved,
    // or not wanted), false to stop (Cancel, Escape, or a save that did not succeed).
    bool ConfirmDiscard();

    // The reopen list as menu items: "1 path", ..., then a separator and Clear.
    void FillReopenMenu(QMenu* menu);
    void RefreshReopenState();

private:
    bool SaveFile(const QString& path);
    bool ConfirmReplacingOtherSave(const QString& path);
    void Opened(const QString& path);
    template <class File>
    CollectionResult ReadAndShow(Msg title, File (*read)(const QString&, WaitObserver*),
                                 CollectionResult (Collection::*take)(File, WaitObserver*), const QString& path);
    void ShowCollection();
    void ShowResultMessage(const CollectionResult& result);

    MainWindow& window_;
    Collection& collection_;
    Browser& browser_;
    FileDialogFunction askFile_ = AskWithFileDialog;
};

}  // namespace velmora
