/*
 * Turns chosen collection nodes into playlists and player launches. Preparing does the disk work:
 * LocateSources finds the files, PlaylistText and WritePlaylistFile write them, and CommandFor
 * picks a command. The result is a PreparedPlay holding either an error text or a command (or
 * neither, for the desktop's player), which LaunchPlay and LaunchTestPlay act on later. The player
 * test writes its own silent WAV and a one-line playlist instead of collection files.
 */
#include "play/Playback.h"

#include "core/FileErrorText.h"
#include "core/Messages.h"
#include "platform/Paths.h"
#include "platform/files/SafeFileWriter.h"
#include "play/PlaylistFile.h"
#include "play/SourceLocation.h"

#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <string>

namespace velmora {
namespace {

QString CannotWriteText(const QString& path) {
    return MessageText(Msg::CannotCreatePlaylist) + QStringLiteral(": ") + path;
}

// The verb's command for the playlist; none for Play without a command of its own (the desktop's
// player opens it), and for Enqueue without any player, with the error text set.
std::optional<LaunchCommand> CommandFor(PlayVerb verb, const QString& commandSetting, const QString& playlist,
                                        QString& error) {
    // A blank Play setting gives no command and leaves error empty, so LaunchPlay falls back to
    // the desktop's opener.
    if (verb == PlayVerb::Play) return CommandOfSetting(commandSetting, playlist);
    // Enqueue has no desktop fallback: without a setting or any known installed player, the error
    // text is set.
    std::optional<LaunchCommand> command = EnqueueCommandFor(commandSetting, playlist);
    if (!command) error = NoEnqueuePlayerText();
    return command;
}

// Half a second of silence: a canonical WAV file of 16-bit mono samples at 22 050 Hz.
std::string SilentWave() {
    // 16-bit mono at 22050 Hz takes 44100 bytes a second, so half a second is 22050 bytes.
    constexpr std::uint32_t kRate = 22050, kDataBytes = kRate;  // 2 bytes a sample, half a second
    std::string wave;
    const auto put = [&wave](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) wave += char((value >> (8 * i)) & 0xFF);
    };
    wave += "RIFF";
    // The RIFF size counts everything after itself: 4 for "WAVE", 24 for the fmt chunk, 8 for the
    // data header, plus data, giving 36 + 22050 = 22086; the whole file is 22094 bytes.
    put(36 + kDataBytes, 4);
    wave += "WAVEfmt ";
    put(16, 4);
    put(1, 2);          // PCM
    put(1, 2);          // mono
    put(kRate, 4);
    put(kRate * 2, 4);  // bytes a second
    put(2, 2);          // bytes a frame
    put(16, 2);         // bits a sample
    wave += "data";
    put(kDataBytes, 4);
    // Zero bytes are silence for signed 16-bit PCM.
    wave.append(kDataBytes, '\0');
    return wave;
}

}  // namespace

QString TemporaryPlaylistPath() { return UserDataFolder() + QStringLiteral("/vlm.m3u"); }

PreparedPlay PreparePlay(const CollectionTree& tree, const std::vector<Position>& nodes, const VolumeTable& volumes,
                         PlayVerb verb, const QString& commandSetting, const QString& temporaryPlaylist,
                         PlaylistWrite write) {
    PreparedPlay play{{}, verb, temporaryPlaylist, std::nullopt};
    const LocatedSources located = LocateSources(tree, nodes, volumes);
    // A location error skips writing and the command lookup; play.command stays empty.
    if (located.error) {
        play.error = located.error->Text();
    } else if (write == PlaylistWrite::Write &&
               !WritePlaylistFile(temporaryPlaylist, PlaylistText(located.paths, {}, PlaylistFormat::M3u))) {
        play.error = CannotWriteText(temporaryPlaylist);
    } else {
        // With LeaveAsItIs the command is still looked up, so a dry run can report a missing
        // enqueue player.
        play.command = CommandFor(verb, commandSetting, temporaryPlaylist, play.error);
    }
    return play;
}

QString LaunchPlay(const PreparedPlay& play, Launcher& launcher) {
    // No command means either the Play fallback or an earlier error; callers check error before
    // launching.
    if (!play.command) {
        return launcher.OpenWithDesktop(play.playlist) ? QString() : CannotStartPlayerText(play.playlist);
    }
    return launcher.Start(*play.command) ? QString() : CannotStartPlayerText(play.command->program);
}

QString SavePlaylist(const CollectionTree& tree, const std::vector<Position>& nodes, const VolumeTable& volumes,
                     const QString& playlistPath) {
    const LocatedSources located = LocateSources(tree, nodes, volumes);
    if (located.error) return located.error->Text();
    // The playlist's own folder lets PlaylistText write the paths below it relative to the
    // playlist.
    const QByteArray folder = QFile::encodeName(QFileInfo(playlistPath).absolutePath());
    const std::string text = PlaylistText(located.paths, folder, PlaylistFormatOf(playlistPath));
    return WritePlaylistFile(playlistPath, text) ? QString() : CannotWriteText(playlistPath);
}

const QString& CommandSetting(const Settings& settings, PlayVerb verb) {
    return verb == PlayVerb::Play ? settings.PlayCommand : settings.EnqueueCommand;
}

PreparedPlay PrepareTestPlay(PlayVerb verb, const QString& commandSetting, const QString& folder) {
    const QString sound = folder + QStringLiteral("/vlm-test.wav");
    PreparedPlay play{{}, verb, folder + QStringLiteral("/vlm-test.m3u"), std::nullopt};
    // The sound goes through WriteWholeFile with kRefuse, so a read-only vlm-test.wav left there
    // fails with EACCES and the playlist is not written.
    if (const int error = WriteWholeFile(sound, SilentWave())) {
        play.error = FileFailureText(Msg::CannotSaveFile, sound, error);
    } else if (!WritePlaylistFile(play.playlist, PlaylistText({QFile::encodeName(sound)}, {}, PlaylistFormat::M3u))) {
        play.error = CannotWriteText(play.playlist);
    } else {
        play.command = CommandFor(verb, commandSetting, play.playlist, play.error);
    }
    return play;
}

PlayerTest LaunchTestPlay(const PreparedPlay& play, Launcher& launcher) {
    // A preparation error is returned as it stands, and nothing is launched.
    if (!play.error.isEmpty()) return {false, play.error};
    if (const QString failed = LaunchPlay(play, launcher); !failed.isEmpty()) return {false, failed};
    const QString started = MessageText(Msg::PlayerStarted);
    // When the desktop opened the playlist no program is named, so only the bare message is shown.
    return {true, play.command ? started + QStringLiteral(": ") + play.command->program : started};
}

}  // namespace velmora
