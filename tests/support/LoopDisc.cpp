/*
 * Builds a small ext4 image from a prepared content folder, attaches it to a loop device and
 * mounts it read-only through the system tools; error_ holds the first failure and each step runs
 * only while it is empty, and the destructor unmounts what mounted_ lists and detaches device_.
 */
#include "support/LoopDisc.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace velmora::test {
namespace {

// Runs a program without a shell; the error text is empty on success.
QString Run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    // Waits at most 60 seconds; standard output is read before the exit check, so output is filled
    // even when the tool reports failure.
    if (!process.waitForFinished(60000)) return program + ": " + process.errorString();
    if (output) *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return program + " " + arguments.join(' ') + ": " +
               QString::fromUtf8(process.readAllStandardError()).trimmed();
    }
    return {};
}

QString MissingRequirement() {
    if (::geteuid() != 0) return "loop mounts need root";
    for (const char* tool : {"mkfs.ext4", "losetup", "mount", "umount"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) return QString(tool) + " is not installed";
    }
    return {};
}

}  // namespace

LoopDisc::LoopDisc(const QTemporaryDir& dir, const QStringList& mountPoints) : error_(MissingRequirement()) {
    if (!error_.isEmpty()) return;
    const QString content = dir.filePath("content");
    const QString image = dir.filePath("disc.img");
    QDir().mkpath(content + "/Music/Rock");
    QFile song(content + "/Music/Rock/a.mp3");
    QFile imageFile(image);
    if (!song.open(QIODevice::WriteOnly) || !imageFile.open(QIODevice::WriteOnly) ||
        !imageFile.resize(8 << 20)) {
        error_ = "cannot create the image files in " + dir.path();
        return;
    }
    song.write("1\n");
    song.close();
    imageFile.close();
    // -d fills the new file system from the content folder, so nothing has to be written through a
    // mount; -F lets mkfs work on a plain file.
    error_ = Run("mkfs.ext4", {"-q", "-F", "-L", kLabel, "-U", kUuid, "-d", content, image});
    // --show prints the chosen device, which becomes device_.
    if (error_.isEmpty()) error_ = Run("losetup", {"--find", "--show", "--read-only", image}, &device_);
    for (const QString& mountPoint : mountPoints) {
        if (!error_.isEmpty()) return;
        QDir().mkpath(mountPoint);
        error_ = Run("mount", {"-o", "ro", "-t", "ext4", device_, mountPoint});
        // Prepending makes the destructor unmount in reverse order of mounting.
        if (error_.isEmpty()) mounted_.prepend(mountPoint);
    }
}

LoopDisc::~LoopDisc() {
    for (const QString& mountPoint : mounted_) Run("umount", {mountPoint});
    if (!device_.isEmpty()) Run("losetup", {"--detach", device_});
}

}  // namespace velmora::test
