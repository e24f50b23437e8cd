#pragma once

// Tells when the mount table changes: a file system mounted, unmounted or moved. The kernel
// marks /proc/self/mountinfo as having an exceptional condition (POLLPRI) after each change, so
// the event loop learns it without a daemon and without polling on a timer.

#include <QObject>

class QSocketNotifier;

namespace velmora {

class MountTableWatcher : public QObject {
    Q_OBJECT
public:
    explicit MountTableWatcher(QObject* parent = nullptr);
    ~MountTableWatcher() override;

    // False when the mount table cannot be watched here.
    bool Watching() const { return notifier_ != nullptr; }

signals:
    void Changed();

private:
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace velmora
