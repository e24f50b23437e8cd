/*
 * Runs test code on a fresh thread after clearing two capabilities from that thread's effective
 * set, so the caller's thread keeps them.
 */
#include "support/PermissionBits.h"

#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace velmora::test {
namespace {

// Drops the file-access override capabilities of the calling thread only (capset is per thread).
QString DropFileAccessOverride() {
    // Pid 0 in the header addresses the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return QString("capget: ") + std::strerror(errno);
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        // Only the effective bits are cleared; the permitted set is written back as read.
        data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    }
    if (::syscall(SYS_capset, &header, data) != 0) return QString("capset: ") + std::strerror(errno);
    return {};
}

}  // namespace

QString RunUnderPermissionBits(const std::function<void()>& body) {
    QString error;
    std::thread thread([&] {
        error = DropFileAccessOverride();
        if (error.isEmpty()) body();
    });
    // Joining before returning keeps the captured error reference valid while the thread writes
    // it.
    thread.join();
    return error;
}

}  // namespace velmora::test
