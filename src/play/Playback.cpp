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

PreparedPlay PreparePlay(const CollectionTree& tree, const std::vector<Position>& nodes, const VolumeTable& volumes,
                         PlayVerb verb, const QString& enqueueSetting, const QString& temporaryPlaylist,
                         PlaylistWrite write) {
    PreparedPlay play{{}, verb, temporaryPlaylist, std::nullopt};
    const LocatedSources located = LocateSources(tree, nodes, volumes);
    if (located.error) {
        play.error = located.error->Text();
    } else if (write == PlaylistWrite::Write &&
               !WritePlaylistFile(temporaryPlaylist, PlaylistText(located.paths, {}, PlaylistFormat::M3u))) {
        play.error = CannotWriteText(temporaryPlaylist);
    } else if (verb == PlayVerb::Enqueue) {
        play.command = EnqueueCommandFor(enqueueSetting, temporaryPlaylist);
        if (!play.command) play.error = NoEnqueuePlayerText();
    }
    return play;
}

QString LaunchPlay(const PreparedPlay& play, Launcher& launcher) {
    if (play.verb == PlayVerb::Play) {
        return launcher.OpenWithDesktop(play.playlist) ? QString() : CannotStartPlayerText(play.playlist);
    }
    return launcher.Start(*play.command) ? QString() : CannotStartPlayerText(play.command->program);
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
