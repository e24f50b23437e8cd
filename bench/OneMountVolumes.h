#pragma once

// The benchmarks' stand-in for the system's drives: one mounted file system, its label and serial
// read at no cost, and a count of those reads.

#include "platform/Volumes.h"

namespace velmora::bench {

class OneMountVolumes final : public VolumeTable {
public:
    OneMountVolumes(Mount mount, VolumeInformation information)
        : mount_(std::move(mount)), information_(std::move(information)) {}
    std::vector<Mount> Mounts() const override { return {mount_}; }
    std::optional<VolumeInformation> ReadVolumeInformation(const Mount&) const override {
        ++reads;
        return information_;
    }
    std::optional<DiskSpace> ReadDiskSpace(const Mount&) const override { return DiskSpace{1 << 30, 0, 1 << 29}; }
    mutable int reads = 0;

private:
    Mount mount_;
    VolumeInformation information_;
};

}  // namespace velmora::bench
