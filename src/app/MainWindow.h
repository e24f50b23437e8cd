#pragma once

#include "platform/Settings.h"
#include "platform/Volumes.h"

#include <QMainWindow>
#include <QSettings>

#include <array>
#include <memory>

class QLabel;
class QSplitter;
class QStackedWidget;
class QTableView;
class QTreeView;

namespace velmora {

class BackgroundJob;
class Browser;
class Collection;
class CollectionCommands;
class MainActions;
class MountedVolumeBar;
class MountedVolumeCommands;
class PlaybackCommands;
class VolumeScanCommands;
class VolumeCommands;
class SearchCommands;
class InstantSearchCommands;

// The main window: menus and tool bar, the view tree of volumes and folders beside the file
// list, and a status bar of six panels.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // store: where the settings are read at start-up and written on close; the user's settings
    // file when null. volumes: the drives; this computer's when null.
    explicit MainWindow(std::unique_ptr<QSettings> store = nullptr, std::unique_ptr<VolumeTable> volumes = nullptr);
    ~MainWindow() override;

    // Loads the settings and the language and applies them to the window, shows it, then opens
    // the collection named on the command line; when there is none or it cannot be opened, the
    // last one when auto-open is on; else a new one.
    void StartUp(const QString& collectionArgument = {});
    // Activates the language pack of the LangName setting and sets every text of the window.
    void ApplyLanguage();
    // Every reader and writer of 8-bit tag texts follows the TagCodePage setting.
    void ApplyTagCodePage();

    Settings& AppSettings() { return settings_; }
    const VolumeTable& Volumes() const { return *volumes_; }

    MainActions& Actions() const { return *actions_; }
    Collection& CurrentCollection() const { return *collection_; }
    Browser& CollectionBrowser() const { return *browser_; }
    CollectionCommands& Commands() const { return *commands_; }
    VolumeCommands& VolumeMaintenance() const { return *volumeCommands_; }
    PlaybackCommands& Playback() const { return *playbackCommands_; }
    MountedVolumeCommands& MountedVolumes() const { return *mountedCommands_; }
    // The bar above the browser that offers updates of volumes whose drive was just mounted.
    MountedVolumeBar& MountedBar() const { return *mountedBar_; }
    QTreeView* ViewTree() const { return viewTree_; }
    QTableView* FileList() const { return fileList_; }
    QSplitter* Splitter() const { return splitter_; }
    // The right pane: the file list, or the search box's results in its place.
    QStackedWidget* ListArea() const { return listArea_; }
    InstantSearchCommands& InstantSearch() const { return *instantSearch_; }

    // Captions, hints and the status bar hint from the active message table.
    void Retranslate();
    void SetStatusTexts(const std::array<QString, 6>& texts);
    QString StatusText(int panel) const;
    void SetBrowserFont(const QFont& font, const QColor& color);

protected:
    void closeEvent(QCloseEvent* event) override;
    // A dropped folder is added as a volume; a dropped collection file is opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildBrowser();
    void BuildStatusBar();
    void ConnectCommands();
    void ApplyGridLines(bool on);
    void ApplyHotTrack(bool on);
    void ChooseFont();
    void EditOptions();
    void EditColumns();

    std::unique_ptr<QSettings> store_;
    std::unique_ptr<VolumeTable> volumes_;
    Settings settings_;
    std::unique_ptr<Collection> collection_;
    MainActions* actions_;
    QSplitter* splitter_ = nullptr;
    MountedVolumeBar* mountedBar_ = nullptr;
    QTreeView* viewTree_ = nullptr;
    QTableView* fileList_ = nullptr;
    QStackedWidget* listArea_ = nullptr;
    std::array<QLabel*, 6> statusPanels_{};
    Browser* browser_ = nullptr;
    CollectionCommands* commands_ = nullptr;
    VolumeScanCommands* scanCommands_ = nullptr;
    VolumeCommands* volumeCommands_ = nullptr;
    SearchCommands* searchCommands_ = nullptr;
    InstantSearchCommands* instantSearch_ = nullptr;
    PlaybackCommands* playbackCommands_ = nullptr;
    MountedVolumeCommands* mountedCommands_ = nullptr;
    BackgroundJob* dropJob_ = nullptr;
};
using TForm1 = MainWindow;

}  // namespace velmora
