#pragma once

// What the scan benchmarks share: dropping the page cache (as root) and the median of runs.

#include <QFile>

#include <algorithm>
#include <unistd.h>
#include <vector>

namespace velmora::bench {

// False without the right to drop it (not root).
inline bool DropPageCache() {
    ::sync();
    QFile drop("/proc/sys/vm/drop_caches");
    return drop.open(QIODevice::WriteOnly) && drop.write("3") == 1;
}

inline double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace velmora::bench
