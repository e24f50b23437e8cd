#include "core/CollectionLock.h"

#include "platform/files/SameFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

// The file or folder as locked now; -1 when it cannot be opened.
int LockDescriptor(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    int locked;
    do locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

CollectionLock::CollectionLock(const QString& path) {
    const QFileInfo info(path);
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    for (;;) {
        struct stat named {};
        const bool exists = ::stat(file.constData(), &named) == 0;
        const QByteArray& locked = exists ? file : folder;
        fd_ = LockDescriptor(locked);
        if (fd_ < 0) return;
        // The lock holds only while the path still names what was locked, and the file has not
        // appeared meanwhile where there was none.
        struct stat held {}, now {};
        const bool stillThere = ::fstat(fd_, &held) == 0 && ::stat(locked.constData(), &now) == 0 &&
                                IsSameFile(held, now);
        const bool fileAsBefore = exists || ::stat(file.constData(), &now) != 0;
        if (stillThere && fileAsBefore) return;
        ::close(fd_);
        fd_ = -1;
    }
}

CollectionLock::~CollectionLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace velmora
