/*
 * The constructor turns the kept state into folder paths relative to the opened source and starts
 * one probe thread. The probe stats the files folder by folder. If its thread waited often enough,
 * it starts helpers that share the next_ counter, so each folder is claimed once. stop_ is checked
 * between looks and set by the destructor, which joins the probe before the helpers because the
 * probe is what fills helpers_.
 */
#include "scan/StatusPrefetcher.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

// The probe's looks, and how many of them must have waited for the disk.
constexpr std::size_t kProbeFiles = 64;
// The thread's voluntary context switches stand for looks that waited; e.g. 8 or more during the
// first 64 looks starts the helpers.
constexpr long kColdWaits = 8;

long VoluntaryWaits() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

}  // namespace

StatusPrefetcher::StatusPrefetcher(const QByteArray& source, const ScanState& state, int threads)
    : state_(state) {
    // With no thread to spend or an empty state, no thread starts, and source_ stays -1, so the
    // destructor closes nothing.
    if (threads <= 0 || state.entries.empty()) return;
    source_ = ::open(source.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (source_ < 0) return;
    // The paths of the folders, each grown from its parent's: the folders around an entry are
    // those whose subtree has not ended yet.
    std::vector<std::pair<std::uint32_t, std::size_t>> open;  // end of subtree, index in folders_
    for (std::uint32_t i = 0; i < state.entries.size(); ++i) {
        while (!open.empty() && open.back().first <= i) open.pop_back();
        const ScanStateEntry& entry = state.entries[i];
        if (!entry.IsFolder()) continue;
        std::string path = open.empty() ? std::string(".") : folders_[open.back().second].second;
        if (!open.empty()) (path += '/') += state.Name(entry);
        open.emplace_back(entry.link, folders_.size());
        folders_.emplace_back(i, std::move(path));
    }
    // The probe counts as one of the threads, so it starts at most threads - 1 helpers.
    probe_ = std::thread([this, threads] { Probe(threads - 1); });
}

StatusPrefetcher::~StatusPrefetcher() {
    stop_ = true;
    if (probe_.joinable()) probe_.join();
    for (std::thread& helper : helpers_) helper.join();
    if (source_ >= 0) ::close(source_);
}

void StatusPrefetcher::Probe(int helpers) {
    const long waitsBefore = VoluntaryWaits();
    for (std::size_t looked = 0; looked < kProbeFiles && !stop_;) {
        const std::size_t n = next_++;
        if (n >= folders_.size()) return;
        looked += LookAt(n);
    }
    if (VoluntaryWaits() - waitsBefore < kColdWaits) return;
    for (int h = 0; h < helpers; ++h) helpers_.emplace_back([this] { Work(); });
    Work();
}

void StatusPrefetcher::Work() {
    for (std::size_t n = next_++; n < folders_.size() && !stop_; n = next_++) LookAt(n);
}

std::size_t StatusPrefetcher::LookAt(std::size_t n) {
    const auto& [entry, path] = folders_[n];
    const int folder = ::openat(source_, path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return 0;
    std::size_t looked = 0;
    struct statx status {};
    for (std::uint32_t child = entry + 1; child < state_.entries[entry].link && !stop_;) {
        const ScanStateEntry& childEntry = state_.entries[child];
        if (childEntry.IsFolder()) {
            child = childEntry.link;
            continue;
        }
        ::statx(folder, state_.Name(childEntry).data(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS, &status);
        ++looked;
        ++child;
    }
    ::close(folder);
    return looked;
}

}  // namespace velmora
