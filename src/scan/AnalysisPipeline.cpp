/*
 * Feeds an ordered stream of walk steps through a shared deque. Every step is queued in arrival
 * order, and unanalysed file steps are also listed in jobs_ for the workers. The calling thread
 * applies steps to the builder from the front as soon as they are finished. Workers take jobs in
 * batches, analyse them outside the lock, mark them done and wake the caller when the front step
 * has finished. limit_ bounds how many steps may wait, so Push blocks once the walk is that far
 * ahead; Flush drains everything, and the destructor stops the workers and drops the rest.
 */
#include "scan/AnalysisPipeline.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace velmora {
namespace {

// Steps each worker may run ahead of the builder: enough to keep it busy across folders.
constexpr std::size_t kStepsPerWorker = 16;
// The number of files a worker takes from jobs_ in one turn of the lock.
constexpr std::size_t kFilesPerTurn = 8;

}  // namespace

AnalysisPipeline::AnalysisPipeline(VolumeBuilder& builder, ScanStateBuilder* state,
                                   const FileAnalyserFactory& analysers, int workers)
    : builder_(builder), state_(state), limit_(workers > 0 ? std::size_t(workers) * kStepsPerWorker : 0) {
    if (workers <= 0) {
        // With no threads, this analyser serves AddFile on the calling thread, so every file step
        // arrives already done.
        ownAnalyser_ = analysers();
        return;
    }
    for (int i = 0; i < workers; ++i) {
        // Each worker gets its own analyser, made here on the calling thread and moved into the
        // thread's lambda.
        workers_.emplace_back([this, analyser = analysers()] { Work(*analyser); });
    }
}

AnalysisPipeline::~AnalysisPipeline() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        // Clearing jobs_ under the lock stops workers from taking more. A worker in mid-batch
        // still writes into its taken steps, which live on in steps_ until the members are
        // destroyed after the joins below.
        jobs_.clear();
    }
    // Wakes every waiting worker so it sees closing_ and returns.
    jobReady_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void AnalysisPipeline::OpenFolder(std::string name) { Push({Kind::OpenFolder, std::move(name), {}, {}}); }

void AnalysisPipeline::AddFile(FileLocation path, std::string name, std::uint32_t stateEntry) {
    Step step{Kind::File, std::move(name), std::move(path), {}};
    step.stateEntry = stateEntry;
    if (ownAnalyser_) {
        // The file is analysed before Push takes the lock.
        step.fields = AnalyseFile(*ownAnalyser_, step.path);
        step.done = true;
    }
    Push(std::move(step));
}

void AnalysisPipeline::AddRecord(std::string_view record) {
    // A record needs no analysis, so it is created done.
    Step step{Kind::Record, {}, {}, {}, true};
    step.record = record;
    Push(std::move(step));
}

void AnalysisPipeline::CloseFolder() { Push({Kind::CloseFolder, {}, {}, {}}); }

void AnalysisPipeline::Flush() {
    std::unique_lock lock(mutex_);
    // A pending count of 0 means Flush returns only after every queued step has been applied.
    HandOver(lock, 0);
}

// A file deleted after its folder was listed is not catalogued.
std::optional<FileRecordFields> AnalysisPipeline::AnalyseFile(FileAnalyser& analyser,
                                                              const FileLocation& path) {
    std::optional<FileRecordFields> fields = analyser.Analyse(path);
    // Fields whose numbers[4] is zero count as not analysed, and only then is the file's existence
    // checked. The file is dropped only if the check fails with ENOENT. Fields of a file that
    // still exists, or one that fails the check for another reason, are kept.
    const bool analysed = fields && fields->numbers[4] != 0;
    if (fields && !analysed && ::faccessat(path.AtFolder(), path.AtName(), F_OK, 0) != 0 && errno == ENOENT)
        return std::nullopt;
    return fields;
}

void AnalysisPipeline::Push(Step step) {
    const bool isJob = step.kind == Kind::File && !step.done;
    std::unique_lock lock(mutex_);
    // Nothing waits before a finished step: it is handed over at once, without queueing.
    if (!isJob && steps_.empty()) {
        // Apply runs without the lock, so workers can keep finishing jobs meanwhile.
        lock.unlock();
        Apply(step);
        return;
    }
    steps_.push_back(std::move(step));
    if (isJob) {
        // This pointer into steps_ stays valid because deque push_back and pop_front leave the
        // other elements in place. Its step is not popped before it is done.
        jobs_.push_back(&steps_.back());
        // The signal goes out only when a worker waits; busy workers find the job on their next
        // turn.
        if (idleWorkers_ > 0) jobReady_.notify_one();
    }
    // Blocks the walk while more than limit_ steps wait behind an unfinished file.
    HandOver(lock, limit_);
}

void AnalysisPipeline::HandOver(std::unique_lock<std::mutex>& lock, std::size_t pending) {
    std::vector<Step> finished;
    while (!steps_.empty()) {
        // The finished steps at the front: no worker touches them any more.
        while (!steps_.empty() && (steps_.front().kind != Kind::File || steps_.front().done)) {
            finished.push_back(std::move(steps_.front()));
            steps_.pop_front();
        }
        if (!finished.empty()) {
            // The batch is applied in order without the lock, and the lock is taken again before
            // the deque is looked at.
            lock.unlock();
            for (const Step& step : finished) Apply(step);
            finished.clear();
            lock.lock();
            continue;
        }
        // Example: with a limit of 16, 17 queued steps and the front file still running, this
        // waits; once 16 remain, it returns.
        if (steps_.size() <= pending) return;
        Step& front = steps_.front();
        // front refers to the deque's first element, which stays in place because workers only set
        // its fields and done flag.
        stepDone_.wait(lock, [&] { return front.done; });
    }
}

void AnalysisPipeline::Apply(const Step& step) {
    switch (step.kind) {
        case Kind::OpenFolder:
            builder_.OpenFolder(step.name);
            break;
        case Kind::File:
            // A file step without fields, such as a file deleted meanwhile, is skipped and not
            // marked as catalogued.
            if (!step.fields) break;
            builder_.AddFile(step.name, *step.fields);
            if (state_) state_->SetCatalogued(step.stateEntry);
            break;
        case Kind::Record:
            builder_.AddRecord(step.record);
            break;
        case Kind::CloseFolder:
            builder_.CloseFolder();
            break;
    }
}

void AnalysisPipeline::Work(FileAnalyser& analyser) {
    std::vector<Step*> taken;
    std::vector<std::optional<FileRecordFields>> results;
    std::unique_lock lock(mutex_);
    for (;;) {
        // idleWorkers_ counts the waiting workers so that Push signals only when someone waits.
        ++idleWorkers_;
        jobReady_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
        --idleWorkers_;
        // closing_ wins over any jobs still listed.
        if (closing_) return;
        // A few files per turn of the lock: each turn costs about as much as a small file.
        while (!jobs_.empty() && taken.size() < kFilesPerTurn) {
            taken.push_back(jobs_.front());
            jobs_.pop_front();
        }
        lock.unlock();
        // Analysis runs unlocked. The taken steps stay in steps_, since HandOver waits for a file
        // step to be done before popping it and the destructor joins before steps_ goes.
        for (Step* step : taken) results.push_back(AnalyseFile(analyser, step->path));
        lock.lock();
        bool frontDone = false;
        for (std::size_t i = 0; i < taken.size(); ++i) {
            taken[i]->fields = std::move(results[i]);
            taken[i]->done = true;
            // Only the front step matters to HandOver's wait.
            frontDone = frontDone || taken[i] == &steps_.front();
        }
        taken.clear();
        results.clear();
        // Only the front step holds the hand-over up.
        if (frontDone) stepDone_.notify_one();
    }
}

}  // namespace velmora
