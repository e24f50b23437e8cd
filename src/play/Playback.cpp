#include "play/Playback.h"

#include "core/Messages.h"
#include "platform/Paths.h"
#include "play/PlaylistFile.h"
#include "play/SourceLocation.h"

#include <QFile>
#include <QFileInfo>

namespace velmora {
namespace {

QString CannotWriteText(const QString& path) {
    return MessageText(Msg::CannotCreatePlaylist) + QStringLiteral(": ") + path;
}

}  // namespace

QString TemporaryPlaylistPath() { return UserDataFolder() + QStringLiteral("/vlm.m3u"); }

QString PlayNodes(const CollectionTree& tree, const std::vector<Position>& nodes, const VolumeTable& volumes,
                  PlayVerb verb, const QString& enqueueSetting, const QString& temporaryPlaylist,
                  Launcher& launcher, PlaylistWrite write) {
    const LocatedSources located = LocateSources(tree, nodes, volumes);
    if (located.error) return located.error->Text();
    if (write == PlaylistWrite::Write &&
        !WritePlaylistFile(temporaryPlaylist, PlaylistText(located.paths, {}, PlaylistFormat::M3u))) {
        return CannotWriteText(temporaryPlaylist);
    }
    if (verb == PlayVerb::Play) {
        return launcher.OpenWithDesktop(temporaryPlaylist) ? QString() : CannotStartPlayerText(temporaryPlaylist);
    }
    const std::optional<LaunchCommand> command = EnqueueCommandFor(enqueueSetting, temporaryPlaylist);
    if (!command) return NoEnqueuePlayerText();
    return launcher.Start(*command) ? QString() : CannotStartPlayerText(command->program);
}

QString SavePlaylist(const CollectionTree& tree, const std::vector<Position>& nodes, const VolumeTable& volumes,
                     const QString& playlistPath) {
    const LocatedSources located = LocateSources(tree, nodes, volumes);
    if (located.error) return located.error->Text();
    const QByteArray folder = QFile::encodeName(QFileInfo(playlistPath).absolutePath());
    const std::string text = PlaylistText(located.paths, folder, PlaylistFormatOf(playlistPath));
    return WritePlaylistFile(playlistPath, text) ? QString() : CannotWriteText(playlistPath);
}

}  // namespace velmora
