/*
 * Keeps the mount table open and lets a QSocketNotifier for exceptional conditions emit Changed.
 * If the open fails, no notifier exists and Watching is false.
 */
#include "platform/MountTableWatcher.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace velmora {

MountTableWatcher::MountTableWatcher(QObject* parent) : QObject(parent) {
    fd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Exception, this);
    connect(notifier_, &QSocketNotifier::activated, this, &MountTableWatcher::Changed);
}

MountTableWatcher::~MountTableWatcher() {
    // The notifier is deleted before its descriptor is closed.
    delete notifier_;
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace velmora
