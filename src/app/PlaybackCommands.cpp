/*
 * Play, Enqueue and Save as playlist for the browser's current selection. Play and Enqueue both go
 * through PlayWith: the playlist is prepared in a background job behind the Listing wait window,
 * then handed to launcher_ to start the player. SavePlaylist asks for a path, refuses one that
 * would overwrite the open collection, and writes the playlist the same way. The folder is
 * remembered only after the write succeeds. Tests can swap the launcher and the save dialog.
 */
#include "app/PlaybackCommands.h"

#include "app/Browser.h"
#include "app/DesktopLauncher.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "core/Collection.h"
#include "core/FileErrorText.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageWindow.h"
#include "widgets/WaitWindow.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace velmora {
namespace {

// The last node's name from its last "\" on ("Rock CDs\Music\Rock" proposes "Rock").
QString ProposedName(const CollectionTree& tree, const std::vector<Position>& nodes) {
    // With several nodes there is no single name to propose, so the dialog gets just the folder.
    if (nodes.size() != 1) return {};
    const std::string_view name = RecordName(tree.Text(nodes.back()));
    const std::size_t backslash = name.rfind('\\');
    // A name without a backslash is proposed whole.
    const std::string_view last = backslash == std::string_view::npos ? name : name.substr(backslash + 1);
    return QString::fromUtf8(last.data(), qsizetype(last.size()));
}

// Locates the nodes' files and writes a playlist as a background job behind the wait window
// "Listing"; the tree stays as it is meanwhile, which the modal wait window sees to.
template <class Work>
auto RunListing(Work work) {
    const WaitWindowScope wait(MessageText(Msg::Listing));
    SetWaitText(MessageText(Msg::CreatePlaylist) + QStringLiteral("..."));
    return RunBehindWaitWindow(std::move(work));
}

}  // namespace

PlaybackCommands::PlaybackCommands(MainWindow& window, Collection& collection, Browser& browser)
    : QObject(&window),
      window_(window),
      collection_(collection),
      browser_(browser),
      launcher_(std::make_unique<DesktopLauncher>()) {
    MainActions& a = window.Actions();
    connect(a.Play1, &QAction::triggered, this, &PlaybackCommands::Play);
    connect(a.Enqueue1, &QAction::triggered, this, &PlaybackCommands::Enqueue);
    connect(a.Playlist1, &QAction::triggered, this, &PlaybackCommands::SavePlaylist);
}

PlaybackCommands::~PlaybackCommands() = default;

void PlaybackCommands::SetLauncher(std::unique_ptr<Launcher> launcher) { launcher_ = std::move(launcher); }

void PlaybackCommands::SetSaveDialog(SaveDialog dialog) { saveDialog_ = std::move(dialog); }

void PlaybackCommands::Play() { PlayWith(PlayVerb::Play); }

void PlaybackCommands::Enqueue() { PlayWith(PlayVerb::Enqueue); }

void PlaybackCommands::PlayWith(PlayVerb verb) {
    const std::vector<Position> nodes = browser_.CurrentSelection();
    // An empty selection does nothing, without even a wait window.
    if (nodes.empty()) return;
    const PreparedPlay play =
        RunListing([&tree = collection_.Tree(), nodes, &volumes = window_.Volumes(), verb,
                    command = CommandSetting(window_.AppSettings(), verb)](JobProgress&) {
            return PreparePlay(tree, nodes, volumes, verb, command, TemporaryPlaylistPath());
        });
    // A preparation error is shown without launching; otherwise any error from the launch is
    // shown.
    const QString error = play.error.isEmpty() ? LaunchPlay(play, *launcher_) : play.error;
    if (!error.isEmpty()) ShowErrorMessage(error);
}

void PlaybackCommands::SavePlaylist() {
    const std::vector<Position> nodes = browser_.CurrentSelection();
    if (nodes.empty()) return;
    Settings& settings = window_.AppSettings();
    const QString path =
        AskPlaylistPath(QDir(settings.PlayListSaveDir).filePath(ProposedName(collection_.Tree(), nodes)));
    if (path.isEmpty()) return;
    // A path naming the open collection is refused before anything is written.
    if (const QString refused = OutputOverCollectionText(path, collection_.CurrentCollection()); !refused.isEmpty()) {
        ShowErrorMessage(refused);
        return;
    }
    const QString error =
        RunListing([&tree = collection_.Tree(), nodes, &volumes = window_.Volumes(), path](JobProgress&) {
            return velmora::SavePlaylist(tree, nodes, volumes, path);
        });
    // PlayListSaveDir changes only after a successful write.
    if (!error.isEmpty()) return ShowErrorMessage(error);
    settings.PlayListSaveDir = QFileInfo(path).absolutePath();
}

QString PlaybackCommands::AskPlaylistPath(const QString& proposedPath) {
    // A test's replacement dialog answers instead of a real window.
    if (saveDialog_) return saveDialog_(proposedPath);
    QFileDialog dialog(&window_, MessageText(Msg::SaveAsPlaylist), proposedPath,
                       MessageText(Msg::PlaylistFile) + QStringLiteral(" (*.m3u *.pls)"));
    PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets ".m3u".
    dialog.setDefaultSuffix(QStringLiteral("m3u"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace velmora
