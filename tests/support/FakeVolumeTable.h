#pragma once

#include "platform/Volumes.h"

#include <utility>
#include <vector>

namespace velmora::test {

// A volume table of made-up mounts. A mount added without volume information reads as "NO DISC".
class FakeVolumeTable final : public VolumeTable {
public:
    FakeVolumeTable& Add(Mount mount, std::optional<VolumeInformation> volume, DiskSpace space = {}) {
        entries_.push_back({std::move(mount), std::move(volume), space});
        return *this;
    }

    // Unmounts every mount on the mount point.
    FakeVolumeTable& Remove(const QString& mountPoint) {
        std::erase_if(entries_, [&](const Entry& entry) { return entry.mount.mountPoint == mountPoint; });
        return *this;
    }

    std::vector<Mount> Mounts() const override {
        std::vector<Mount> mounts;
        for (const Entry& entry : entries_) mounts.push_back(entry.mount);
        return mounts;
    }
    std::optional<VolumeInformation> ReadVolumeInformation(const Mount& drive) const override {
        const Entry* entry = Find(drive);
        return entry ? entry->volume : std::nullopt;
    }
    std::optional<DiskSpace> ReadDiskSpace(const Mount& drive) const override {
        const Entry* entry = Find(drive);
        return entry && entry->volume ? std::optional(entry->space) : std::nullopt;
    }

private:
    struct Entry {
        Mount mount;
        std::optional<VolumeInformation> volume;
        DiskSpace space;
    };

    // The visible mount: the last one on that mount point.
    const Entry* Find(const Mount& drive) const {
        for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
            if (entry->mount.mountPoint == drive.mountPoint) return &*entry;
        }
        return nullptr;
    }

    std::vector<Entry> entries_;
};

}  // namespace velmora::test
