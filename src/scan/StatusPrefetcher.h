#pragma once

// Looks at every folder and file a kept scan state names, on a few threads of its own, while an
// update walks the source on one: with a cold cache each look waits for the disk, and several
// looks at once let the disk serve them together, so the walk then finds what it asks for in the
// cache. One thread looks at the first files; only when those looks waited for the disk do the
// others join it (with a warm cache they would only double the walk's work). It only reads; the
// walk decides everything from its own looks.

#include "scan/ScanState.h"

#include <QByteArray>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace velmora {

class StatusPrefetcher {
public:
    // source: the source folder the state was made of. No threads when threads is 0.
    StatusPrefetcher(const QByteArray& source, const ScanState& state, int threads);
    // Stops the threads and waits for them.
    ~StatusPrefetcher();
    StatusPrefetcher(const StatusPrefetcher&) = delete;
    StatusPrefetcher& operator=(const StatusPrefetcher&) = delete;

private:
    void Probe(int helpers);
    void Work();
    // Looks at the files of the n-th folder; how many.
    std::size_t LookAt(std::size_t n);

    const ScanState& state_;
    int source_ = -1;
    // Each folder of the state, in walk order, by its path below the source ("" for the source).
    std::vector<std::pair<std::uint32_t, std::string>> folders_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::thread probe_;
    std::vector<std::thread> helpers_;  // started by the probe
};

}  // namespace velmora
