/*
 * Sets or clears the immutable attribute on a folder, or mounts a size-limited tmpfs, for tests;
 * each constructor records success in ready_ or the reason in why_, and each destructor undoes
 * only what succeeded.
 */
#include "support/FileSystemTraps.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace velmora::test {
namespace {

// Reads errno, so it must run right after the failing call and before anything else, such as
// close, can change it.
QString Reason(const char* what) { return QString("%1: %2").arg(what, std::strerror(errno)); }

bool ChangeImmutable(const QString& folder, bool immutable, QString& why) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = Reason("open");
        return false;
    }
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Only FS_IMMUTABLE_FL changes; the other attribute bits read back are written unchanged.
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (!ok) why = Reason("immutable attribute");
    ::close(fd);
    return ok;
}

}  // namespace

ImmutableFolder::ImmutableFolder(const QString& folder) : folder_(folder) {
    ready_ = ChangeImmutable(folder_, true, why_);
}

ImmutableFolder::~ImmutableFolder() {
    if (ready_) ChangeImmutable(folder_, false, why_);
}

TinyFileSystem::TinyFileSystem(const QString& folder, int kibibytes) : folder_(folder) {
    if (::geteuid() != 0) {
        why_ = "mounting needs root";
        return;
    }
    // For 64 kibibytes the options read "size=64k".
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k";
    ready_ = ::mount("velmora-test", QFile::encodeName(folder_).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                     options.constData()) == 0;
    if (!ready_) why_ = Reason("mount tmpfs");
}

TinyFileSystem::~TinyFileSystem() {
    // MNT_DETACH unmounts even while files inside are still open.
    if (ready_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

}  // namespace velmora::test
