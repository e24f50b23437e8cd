#pragma once

// Long work off the window thread. A BackgroundJob runs one piece of work on a thread of its own:
// the work reports step texts, lines of detail and progress through a JobProgress and returns a
// result, which reaches the thread that started the job through its event loop. Nothing here
// waits for a worker: a stopped job ends when its work notices, an abandoned one is forgotten and
// ends on its own, so a worker stuck in the kernel (a hung network mount) never holds up the
// window.
//
//     job.Start([tree = ...](JobProgress& progress) { return FindByName(..., progress.StopToken()); },
//               [this](std::vector<Position> found) { Show(found); });
//
// A second Start abandons the run before it: the result of the latest start is the one delivered.
// The windows that show a job keep each of its step texts on screen at least kMinimumStepTime.

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmora {

// Each step text is kept on screen at least this long; the work goes on meanwhile.
inline constexpr std::chrono::milliseconds kMinimumStepTime{200};

// At the program's end: true once every worker has ended, abandoned ones included, false when
// some are still running after `limit` (stuck in the kernel; the program must not wait).
bool WaitForBackgroundWork(std::chrono::milliseconds limit);

namespace detail {
struct JobState;
}

// What the work of a job sees. Every call is safe from the worker and returns at once.
class JobProgress {
public:
    explicit JobProgress(std::shared_ptr<detail::JobState> state) : state_(std::move(state)) {}

    bool StopRequested() const;
    std::stop_token StopToken() const;
    // The next step ("Read data..."): every step reaches the window, in order.
    void Step(const QString& text);
    // A line of detail, numbered from 0 (the folder and the file being read): the latest wins.
    void SetLine(int line, const QString& text);
    // How far the work has come, `done` of `total` (total 0: not known yet): the latest wins.
    void SetProgress(qint64 done, qint64 total);

private:
    std::shared_ptr<detail::JobState> state_;
};

class BackgroundJob : public QObject {
    Q_OBJECT
public:
    explicit BackgroundJob(QObject* parent = nullptr);
    // Abandons a running work.
    ~BackgroundJob() override;

    // Runs work(JobProgress&) on a new thread, after abandoning the run before it. Once the work
    // has returned, done(result) (or done() for work without a result) runs on this object's
    // thread, and Finished follows.
    // The work must not throw, and must own or outlive everything it touches unless the owner
    // waits for it (no Abandon while it reads what the window thread may change).
    template <class Work, class OnDone>
    void Start(Work work, OnDone done);

    // The work is asked to stop; it still ends normally and its result is delivered.
    void RequestStop();
    // The work is asked to stop and forgotten: nothing is delivered and nobody waits for it.
    void Abandon();
    bool IsRunning() const { return state_ != nullptr; }
    bool StopRequested() const;

    // The lines and the progress the work reported, as of the last ProgressChanged.
    QString Line(int line) const;
    qint64 Done() const { return done_; }
    qint64 Total() const { return total_; }

signals:
    // Every step, in order.
    void StepReported(const QString& text);
    // A line or the progress changed; sent at most every progress interval.
    void ProgressChanged();
    void Finished();

protected:
    bool event(QEvent* event) override;

private:
    void Run(std::function<void(JobProgress&)> work, std::function<void()> deliver);
    void TakeReports();
    void PollProgress();

    std::shared_ptr<detail::JobState> state_;
    std::function<void()> deliver_;
    QTimer progressTimer_;
    std::vector<QString> lines_;
    qint64 done_ = 0, total_ = 0;
};

template <class Work, class OnDone>
void BackgroundJob::Start(Work work, OnDone done) {
    using Result = std::invoke_result_t<Work&, JobProgress&>;
    if constexpr (std::is_void_v<Result>) {
        auto shared = std::make_shared<Work>(std::move(work));
        Run([shared](JobProgress& progress) { (*shared)(progress); }, std::move(done));
    } else {
        // The worker fills the slot before it says it has ended; the window thread reads it after.
        auto slot = std::make_shared<std::optional<Result>>();
        auto shared = std::make_shared<Work>(std::move(work));
        Run([shared, slot](JobProgress& progress) { slot->emplace((*shared)(progress)); },
            [slot, done = std::move(done)]() mutable { done(std::move(**slot)); });
    }
}

}  // namespace velmora
