// playlist and play: the files of catalogue nodes on the drives that are present.
#include "cli/CliVerbs.h"
#include "core/Collection.h"
#include "core/FileErrorText.h"
#include "platform/Settings.h"
#include "platform/SystemVolumes.h"
#include "play/NodeLookup.h"
#include "play/Playback.h"

#include <QSettings>
#include <QTextStream>

#include <algorithm>

namespace velmora::cli {
namespace {

// Prints what would start instead of starting it.
class PrintingLauncher final : public Launcher {
public:
    // Shows the desktop opener as an xdg-open command and returns true, so the caller proceeds as
    // though it had started.
    bool OpenWithDesktop(const QString& path) override {
        Print({QStringLiteral("xdg-open"), {path}});
        return true;
    }
    bool Start(const LaunchCommand& command) override {
        Print(command);
        return true;
    }

private:
    // Puts the program and then each argument on its own line, each written as a field by
    // AppendField, and sends the whole text to stdout in one write.
    static void Print(const LaunchCommand& command) {
        std::string lines;
        for (const QString& word : QStringList{command.program} + command.arguments) {
            AppendField(lines, word.toStdString());
            lines += '\n';
        }
        QTextStream(stdout) << QString::fromStdString(lines);
    }
};

// Turns CRLF line ends in the error text into LF before Fail prints it.
int ShowError(const QString& text) { return Fail(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"))); }

// Opens the collection and finds every node; the exit code when that fails.
std::optional<int> FindNodes(const QByteArray& collectionPath, const QList<QByteArray>& items, Collection& collection,
                             std::vector<Position>& nodes) {
    // The collection belongs to the caller, so the positions collected here stay valid in its tree
    // after this returns.
    const CollectionResult opened = collection.Open(PathText(collectionPath));
    if (!opened.ok) return Fail(opened.MessageLine());
    for (const QByteArray& item : items) {
        const Position node = NodeAtCataloguePath(collection.Tree(), ArgumentText(item).toStdString());
        // The first item that is not in the catalogue stops the search with kExitNothingFound; the
        // items found keep their argument order, repeats included.
        if (node == kNoPosition) {
            QTextStream(stderr) << "velmora-cli: no such item in the collection: " << ArgumentText(item) << '\n';
            return kExitNothingFound;
        }
        nodes.push_back(node);
    }
    return std::nullopt;
}

int RunPlaylist(const QList<QByteArray>& arguments) {
    // The expected arguments are the collection, the playlist and at least one node; no argument
    // may start with "--".
    if (arguments.size() < 3 || std::any_of(arguments.begin(), arguments.end(),
                                            [](const QByteArray& a) { return a.startsWith("--"); })) {
        return UsageError("playlist");
    }
    const QString playlist = PathText(arguments[1]);
    // Refuses to write the playlist where OutputOverCollectionText finds a conflict with the
    // collection file.
    if (const QString refused = OutputOverCollectionText(playlist, PathText(arguments[0])); !refused.isEmpty()) {
        return Fail(refused);
    }
    Collection collection;
    std::vector<Position> nodes;
    if (const std::optional<int> failed = FindNodes(arguments[0], arguments.mid(2), collection, nodes)) return *failed;
    const QString error = SavePlaylist(collection.Tree(), nodes, SystemVolumeTable(), playlist);
    return error.isEmpty() ? 0 : ShowError(error);
}

int RunPlay(const QList<QByteArray>& arguments) {
    QList<QByteArray> paths = arguments;
    // removeAll takes away every copy of the flag, so the flags may stand anywhere and may repeat.
    const bool dryRun = paths.removeAll("--dry-run") > 0;
    const bool enqueue = paths.removeAll("--enqueue") > 0;
    if (paths.size() < 2 || std::any_of(paths.begin(), paths.end(),
                                        [](const QByteArray& a) { return a.startsWith("--"); })) {
        return UsageError("play");
    }
    const Settings& settings = UserSettings();
    Collection collection;
    std::vector<Position> nodes;
    if (const std::optional<int> failed = FindNodes(paths[0], paths.mid(1), collection, nodes)) return *failed;
    PrintingLauncher printing;
    ProcessLauncher starting;
    // Both launchers are built; --dry-run picks the printing one.
    Launcher& launcher = dryRun ? static_cast<Launcher&>(printing) : starting;
    const PlayVerb verb = enqueue ? PlayVerb::Enqueue : PlayVerb::Play;
    const PreparedPlay play = PreparePlay(collection.Tree(), nodes, SystemVolumeTable(), verb,
                                          CommandSetting(settings, verb), TemporaryPlaylistPath(),
                                          dryRun ? PlaylistWrite::LeaveAsItIs : PlaylistWrite::Write);
    // LaunchPlay runs only when preparing the play gave no error.
    const QString error = play.error.isEmpty() ? LaunchPlay(play, launcher) : play.error;
    return error.isEmpty() ? 0 : ShowError(error);
}

const VerbRegistration playlistRegistration{
    "playlist", "COLLECTION OUT.m3u|OUT.pls NODE...",
    "write the playlist of catalogue items (Label\\Folder\\song.mp3) found on the mounted drives", &RunPlaylist};
const VerbRegistration playRegistration{
    "play", "COLLECTION NODE... [--enqueue] [--dry-run]",
    "play or enqueue catalogue items; --dry-run prints the program and arguments instead of starting them and "
    "leaves the temporary playlist as it is",
    &RunPlay};

}  // namespace
}  // namespace velmora::cli
