#pragma once

// Play, Enqueue and Playlist of collection nodes: locate their files, write the playlist, hand
// the temporary one to a player. Each returns the error text to show, empty on success.

#include "core/CollectionTree.h"
#include "platform/Settings.h"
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

// Play or Enqueue ready to launch: the temporary playlist written, and the command to start.
struct PreparedPlay {
    QString error;  // the text to show instead; empty when ready
    PlayVerb verb = PlayVerb::Play;
    QString playlist;
    std::optional<LaunchCommand> command;  // none: Play opens the playlist with the desktop's player
};

// Writes the files of the nodes to the temporary playlist with absolute paths and finds the
// command of the verb's setting (PlayCommand or EnqueueCommand, as CommandSetting gives it): the
// disk work, which may run off the window thread. A dry run leaves the temporary playlist as it is
// (LeaveAsItIs).
PreparedPlay PreparePlay(const CollectionTree& tree, const std::vector<Position>& nodes, const VolumeTable& volumes,
                         PlayVerb verb, const QString& commandSetting, const QString& temporaryPlaylist,
                         PlaylistWrite write = PlaylistWrite::Write);
// Starts the command on the playlist, or opens it with the desktop's player, on the window thread;
// the error text when no player started, else empty.
QString LaunchPlay(const PreparedPlay& play, Launcher& launcher);

// The setting that holds the verb's command: PlayCommand or EnqueueCommand.
const QString& CommandSetting(const Settings& settings, PlayVerb verb);

// Trying a player command: a playlist of half a second of silence, written into the folder as
// "vlm-test.m3u" with "vlm-test.wav", and the verb's command for it (the disk work).
PreparedPlay PrepareTestPlay(PlayVerb verb, const QString& commandSetting, const QString& folder);
// Launches the prepared test, on the window thread; whether a player started, and the text that
// says which ("The player started: vlc"; without a program of its own, the desktop's player) or
// why none did.
struct PlayerTest {
    bool started = false;
    QString text;
};
PlayerTest LaunchTestPlay(const PreparedPlay& play, Launcher& launcher);

// Writes the files of the nodes to the playlist file, m3u or pls by its extension, with the paths
// below its folder relative to it.
QString SavePlaylist(const CollectionTree& tree, const std::vector<Position>& nodes, const VolumeTable& volumes,
                     const QString& playlistPath);

}  // namespace velmora
