/*
 * Builds and starts player commands: CommandOfSetting splits a user setting into program and
 * arguments and places the playlist path, EnqueueCommandFor falls back to the first known player
 * found installed, and ProcessLauncher starts the result detached or hands a path to xdg-open.
 */
#include "play/PlayerLauncher.h"

#include "core/Messages.h"

#include <QProcess>
#include <QStandardPaths>

#include <array>

namespace velmora {
namespace {

struct KnownPlayer {
    const char* program;
    std::array<const char*, 2> options;  // empty entries are left out
};

// Each option as the player's own --help documents it.
constexpr std::array<KnownPlayer, 5> kKnownPlayers = {{
    {"audacious", {"--enqueue", ""}},
    {"vlc", {"--one-instance", "--playlist-enqueue"}},
    {"clementine", {"--append", ""}},
    {"strawberry", {"--append", ""}},
    {"qmmp", {"--enqueue", ""}},
}};

}  // namespace

bool ProcessLauncher::OpenWithDesktop(const QString& path) {
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}

bool ProcessLauncher::Start(const LaunchCommand& command) {
    return QProcess::startDetached(command.program, command.arguments);
}

QString FindInstalledProgram(const QString& program) { return QStandardPaths::findExecutable(program); }

std::optional<LaunchCommand> CommandOfSetting(const QString& setting, const QString& playlistPath) {
    // splitCommand honours quoting, so a program path with spaces can be quoted; a blank setting
    // gives no words and no command.
    QStringList words = QProcess::splitCommand(setting);
    if (words.isEmpty()) return std::nullopt;
    LaunchCommand command{words.takeFirst(), {}};
    bool placed = false;
    for (QString& word : words) {
        // Every %f is replaced, also inside longer words such as --file=%f.
        if (word.contains(QLatin1String("%f"))) {
            word.replace(QLatin1String("%f"), playlistPath);
            placed = true;
        }
    }
    // With no %f the path goes last: "vlc --one-instance" with /d/vlm.m3u gives vlc with
    // "--one-instance" and "/d/vlm.m3u".
    if (!placed) words.append(playlistPath);
    command.arguments = std::move(words);
    return command;
}

std::optional<LaunchCommand> EnqueueCommandFor(const QString& enqueueSetting, const QString& playlistPath,
                                               const ProgramFinder& find) {
    // A non-blank setting always wins, even when its program is not installed; the known players
    // are tried only for a blank one.
    if (std::optional<LaunchCommand> command = CommandOfSetting(enqueueSetting, playlistPath)) return command;
    // Players are tried in table order, so with audacious and vlc both installed the command is
    // audacious --enqueue followed by the playlist.
    for (const KnownPlayer& player : kKnownPlayers) {
        const QString program = find(QLatin1String(player.program));
        if (program.isEmpty()) continue;
        LaunchCommand command{program, {}};
        for (const char* option : player.options) {
            if (*option) command.arguments.append(QLatin1String(option));
        }
        command.arguments.append(playlistPath);
        return command;
    }
    return std::nullopt;
}

QString NoEnqueuePlayerText() { return MessageText(Msg::NoEnqueuePlayer); }

QString CannotStartPlayerText(const QString& started) {
    return MessageText(Msg::CannotStartPlayer) + QStringLiteral(": ") + started;
}

}  // namespace velmora
