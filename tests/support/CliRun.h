#pragma once

// Runs velmora-cli of the same build tree as the test program, with a settings folder of the
// test's own (an empty one unless given), so the user's settings never change a result, and a
// cache folder of the test program's own unless XDG_CACHE_HOME names one.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::test {

struct CliRun {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

// configHome: the folder that holds Velmora/Velmora.ini (XDG_CONFIG_HOME).
CliRun Cli(const QStringList& arguments, const QString& configHome = {});

// The lines of a run's standard output, without their line ends.
QList<QByteArray> OutputLines(const CliRun& run);
// The result lines below the caption line that heads them.
QList<QByteArray> ResultLines(const CliRun& run);

// A field of a result line as a script reads it back: \\, \t and \xNN undone, any other
// backslash kept.
QByteArray UnescapeField(const QByteArray& field);

}  // namespace velmora::test
