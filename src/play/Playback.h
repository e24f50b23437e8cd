#pragma once

// Play, Enqueue and Playlist of collection nodes: locate their files, write the playlist, hand
// the temporary one to a player. Each returns the error text to show, empty on success.

#include "core/CollectionTree.h"
#include "platform/Volumes.h"
#include "play/PlayerLauncher.h"

#include <QString>

#include <vector>

namespace velmora {

enum class PlayVerb { Play, Enqueue };

// "vlm.m3u" in the user's data folder.
QString TemporaryPlaylistPath();

enum class PlaylistWrite { Write, LeaveAsItIs };

// Writes the files of the nodes to the temporary playlist with absolute paths, then opens it
// (Play) or starts the enqueue command on it (Enqueue). An error also when no player started.
// A dry run leaves the temporary playlist as it is and hands a launcher that only prints.
QString PlayNodes(const CollectionTree& tree, const std::vector<Position>& nodes, const VolumeTable& volumes,
                  PlayVerb verb, const QString& enqueueSetting, const QString& temporaryPlaylist,
                  Launcher& launcher, PlaylistWrite write = PlaylistWrite::Write);

// Writes the files of the nodes to the playlist file, m3u or pls by its extension, with the paths
// below its folder relative to it.
QString SavePlaylist(const CollectionTree& tree, const std::vector<Position>& nodes, const VolumeTable& volumes,
                     const QString& playlistPath);

}  // namespace velmora
