#pragma once

// A drive that does not answer, as a hung network mount does: reading its volume waits until the
// test lets it go, or for at most `limit`, so that work done on the window thread shows as a long
// stall rather than a test that never ends.

#include "platform/Volumes.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace velmora::test {

class HungVolumeTable final : public VolumeTable {
public:
    HungVolumeTable(const VolumeTable& inner, QString hungMountPoint, std::chrono::milliseconds limit)
        : inner_(inner), hung_(std::move(hungMountPoint)), limit_(limit) {}

    std::vector<Mount> Mounts() const override { return inner_.Mounts(); }
    std::optional<VolumeInformation> ReadVolumeInformation(const Mount& drive) const override {
        Hang(drive);
        return inner_.ReadVolumeInformation(drive);
    }
    std::optional<DiskSpace> ReadDiskSpace(const Mount& drive) const override {
        Hang(drive);
        return inner_.ReadDiskSpace(drive);
    }

    // The drive answers from now on.
    void Release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        answered_.notify_all();
    }

private:
    void Hang(const Mount& drive) const {
        if (drive.mountPoint != hung_) return;
        std::unique_lock lock(mutex_);
        answered_.wait_for(lock, limit_, [this] { return released_; });
    }

    const VolumeTable& inner_;
    const QString hung_;
    const std::chrono::milliseconds limit_;
    mutable std::mutex mutex_;
    mutable std::condition_variable answered_;
    bool released_ = false;
};

}  // namespace velmora::test
