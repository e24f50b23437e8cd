#pragma once

// Play, Enqueue and Playlist of collection nodes: locate their files, write the playlist, hand
// the temporary one to a player. Each returns the error text to show, empty on success.

#include "core/CollectionTree.h"
#include "platform/Volumes.h"
#include "play/PlayerLauncher.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

enum class PlayVerb { Play, Enqueue };

// "vlm.m3u" in the user's data folder.
QString TemporaryPlaylistPath();

enum class PlaylistWrite { Write, LeaveAsItIs };

// Play or Enqueue ready to launch: the temporary playlist written, and for Enqueue the command.
struct PreparedPlay {
    QString error;  // the text to show instead; empty when ready
    PlayVerb verb = PlayVerb::Play;
    QString playlist;
    std::optional<LaunchCommand> command;
};

// Writes the files of the nodes to the temporary playlist with absolute paths and finds the
// enqueue command: the disk work, which may run off the window thread. A dry run leaves the
// temporary playlist as it is (LeaveAsItIs).
PreparedPlay PreparePlay(const CollectionTree& tree, const std::vector<Position>& nodes, const VolumeTable& volumes,
                         PlayVerb verb, const QString& enqueueSetting, const QString& temporaryPlaylist,
                         PlaylistWrite write = PlaylistWrite::Write);
// Opens the playlist (Play) or starts the enqueue command on it (Enqueue), on the window thread;
// the error text when no player started, else empty.
QString LaunchPlay(const PreparedPlay& play, Launcher& launcher);

// Writes the files of the nodes to the playlist file, m3u or pls by its extension, with the paths
// below its folder relative to it.
QString SavePlaylist(const CollectionTree& tree, const std::vector<Position>& nodes, const VolumeTable& volumes,
                     const QString& playlistPath);

}  // namespace velmora
