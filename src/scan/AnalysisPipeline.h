#pragma once

// Hands the steps of a walk to a VolumeBuilder in walk order while a small pool of workers, each
// with a FileAnalyser of its own, analyses the files ahead of the walk. Without workers each file
// is analysed on the calling thread as it comes. Either way the builder receives exactly the same
// steps in the same order, so the nodes and every number come out the same. Records reused from
// an earlier scan take their place among the files; the scan state learns, as each analysed file
// is handed over, whether the volume holds a record of it.

#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scan/FileAnalyser.h"
#include "scan/ScanState.h"
#include "scan/VolumeBuilder.h"

namespace velmora {

class AnalysisPipeline {
public:
    // state: told of each analysed file whether it was catalogued; may be null.
    AnalysisPipeline(VolumeBuilder& builder, ScanStateBuilder* state, const FileAnalyserFactory& analysers,
                     int workers);
    // Waits for the files under analysis; steps not handed over yet are dropped.
    ~AnalysisPipeline();
    AnalysisPipeline(const AnalysisPipeline&) = delete;
    AnalysisPipeline& operator=(const AnalysisPipeline&) = delete;

    void OpenFolder(std::string name);
    // stateEntry: the file's entry in the scan state.
    void AddFile(FileLocation path, std::string name, std::uint32_t stateEntry);
    // A file record kept from the volume this scan updates; it must outlive the pipeline.
    void AddRecord(std::string_view record);
    void CloseFolder();
    // Waits for every file and hands every step over.
    void Flush();

private:
    enum class Kind { OpenFolder, File, Record, CloseFolder };
    struct Step {
        Kind kind;
        std::string name;
        FileLocation path;
        std::optional<FileRecordFields> fields;
        bool done = false;
        std::string_view record = {};
        std::uint32_t stateEntry = 0;
    };

    static std::optional<FileRecordFields> AnalyseFile(FileAnalyser& analyser, const FileLocation& path);
    void Push(Step step);
    // Hands over the finished steps at the front; waits for files while more than `pending`
    // steps remain. Called with the lock held.
    void HandOver(std::unique_lock<std::mutex>& lock, std::size_t pending);
    void Apply(const Step& step);
    void Work(FileAnalyser& analyser);

    VolumeBuilder& builder_;
    ScanStateBuilder* state_;
    std::unique_ptr<FileAnalyser> ownAnalyser_;  // without workers
    std::size_t limit_;                          // steps ahead of the builder

    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable stepDone_;
    std::deque<Step> steps_;
    std::deque<Step*> jobs_;
    int idleWorkers_ = 0;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace velmora
