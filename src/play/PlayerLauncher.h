#pragma once

// Handing a playlist to a player. Play starts the command of the PlayCommand setting, or opens the
// playlist with the desktop's default program; Enqueue starts the command of the EnqueueCommand
// setting, or the first installed of a few players that can append to their play queue. Programs start detached with their arguments as a list, never
// through a shell; the playlist path is absolute, so no player reads it as an option.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

struct LaunchCommand {
    QString program;
    QStringList arguments;
    bool operator==(const LaunchCommand&) const = default;
};

// Starts programs; tests hand in one that only records.
class Launcher {
public:
    virtual ~Launcher() = default;
    // The desktop's associated program for the file; false when nothing could be started.
    virtual bool OpenWithDesktop(const QString& path) = 0;
    // Starts the program detached; false when it could not be started.
    virtual bool Start(const LaunchCommand& command) = 0;
};

// Opens with xdg-open and starts programs through QProcess::startDetached.
class ProcessLauncher : public Launcher {
public:
    bool OpenWithDesktop(const QString& path) override;
    bool Start(const LaunchCommand& command) override;
};

// The program name or path → its full path, empty when it is not installed.
using ProgramFinder = std::function<QString(const QString& program)>;
// QStandardPaths::findExecutable.
QString FindInstalledProgram(const QString& program);

// The command of a PlayCommand or EnqueueCommand setting for the playlist: the setting split into
// arguments as QProcess does (quotes group, no shell), every "%f" replaced by the path, or the path
// appended when no argument holds "%f". None for an empty setting.
std::optional<LaunchCommand> CommandOfSetting(const QString& setting, const QString& playlistPath);

// The enqueue command for the playlist: the setting's command, or with an empty setting the first
// installed known player with its enqueue option. None when the setting is empty and no known
// player is installed.
std::optional<LaunchCommand> EnqueueCommandFor(const QString& enqueueSetting, const QString& playlistPath,
                                               const ProgramFinder& find = FindInstalledProgram);

// The text shown when Enqueue finds no player: it names the EnqueueCommand setting.
QString NoEnqueuePlayerText();
// The text shown when a player could not be started: what was started (the program, or for
// the desktop's player the playlist) follows the message.
QString CannotStartPlayerText(const QString& started);

}  // namespace velmora
