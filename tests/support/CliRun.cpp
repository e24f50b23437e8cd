/*
 * Starts velmora-cli from the build tree with its own settings and cache folders, waits for it,
 * and returns its exit code and both outputs; the other helpers split standard output into lines
 * and undo a field's escaping.
 */
#include "support/CliRun.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace velmora::test {

CliRun Cli(const QStringList& arguments, const QString& configHome) {
    // These are static, so one empty settings folder and one cache folder serve every run and last
    // until the test program ends.
    static const QTemporaryDir emptyConfig;
    static const QTemporaryDir cache;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", configHome.isEmpty() ? emptyConfig.path() : configHome);
    if (!environment.contains("XDG_CACHE_HOME")) environment.insert("XDG_CACHE_HOME", cache.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    // The test program's folder, read through Linux's /proc/self/exe, locates the CLI.
    process.start(QFileInfo("/proc/self/exe").canonicalPath() + "/../src/velmora-cli", arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QList<QByteArray> OutputLines(const CliRun& run) {
    QList<QByteArray> lines = run.out.split('\n');
    // Output ending in '\n' splits into one empty element after the last line, which is dropped
    // here; empty output gives an empty list.
    lines.removeLast();
    return lines;
}

QList<QByteArray> ResultLines(const CliRun& run) { return OutputLines(run).mid(1); }

QByteArray UnescapeField(const QByteArray& field) {
    QByteArray text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char next = i + 1 < field.size() ? field[i + 1] : '\0';
        if (field[i] == '\\' && (next == '\\' || next == 't')) {
            text += next == 't' ? '\t' : '\\';
            ++i;
        } else if (field[i] == '\\' && next == 'x' && i + 3 < field.size()) {
            text += char(field.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

}  // namespace velmora::test
