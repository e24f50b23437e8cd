#include "platform/BackgroundJob.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace velmora {
namespace {

// How often the window picks up lines and progress: often enough to look live, rarely enough
// to cost nothing.
constexpr std::chrono::milliseconds kProgressInterval{50};

const QEvent::Type kReportsEvent = QEvent::Type(QEvent::registerEventType());

// The workers still running, abandoned ones included, for the program's end.
struct RunningWorkers {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

RunningWorkers& Workers() {
    static auto* workers = new RunningWorkers;  // never destroyed: a worker may outlive main
    return *workers;
}

}  // namespace

namespace detail {

// What a worker and its job share. The job reads it on its own thread when told to.
struct JobState {
    std::mutex mutex;
    QObject* receiver = nullptr;  // the job, until it abandons this work
    bool notified = false;        // an event is on its way to the receiver
    std::deque<QString> steps;
    std::vector<QString> lines;
    qint64 done = 0, total = 0;
    bool progressChanged = false;
    bool ended = false;
    std::stop_source stop;

    // With the mutex held: tells the receiver, once, that there is something to pick up.
    void Notify() {
        if (receiver == nullptr || notified) return;
        notified = true;
        QCoreApplication::postEvent(receiver, new QEvent(kReportsEvent));
    }
};

}  // namespace detail

using detail::JobState;

bool JobProgress::StopRequested() const { return state_->stop.stop_requested(); }

std::stop_token JobProgress::StopToken() const { return state_->stop.get_token(); }

void JobProgress::Step(const QString& text) {
    const std::lock_guard lock(state_->mutex);
    state_->steps.push_back(text);
    state_->Notify();
}

void JobProgress::SetLine(int line, const QString& text) {
    const std::lock_guard lock(state_->mutex);
    if (std::size_t(line) >= state_->lines.size()) state_->lines.resize(std::size_t(line) + 1);
    state_->lines[std::size_t(line)] = text;
    state_->progressChanged = true;
}

void JobProgress::SetProgress(qint64 done, qint64 total) {
    const std::lock_guard lock(state_->mutex);
    state_->done = done;
    state_->total = total;
    state_->progressChanged = true;
}

BackgroundJob::BackgroundJob(QObject* parent) : QObject(parent) {
    progressTimer_.setInterval(kProgressInterval);
    connect(&progressTimer_, &QTimer::timeout, this, &BackgroundJob::PollProgress);
}

BackgroundJob::~BackgroundJob() { Abandon(); }

void BackgroundJob::Run(std::function<void(JobProgress&)> work, std::function<void()> deliver) {
    Abandon();
    state_ = std::make_shared<JobState>();
    state_->receiver = this;
    deliver_ = std::move(deliver);
    lines_.clear();
    done_ = total_ = 0;
    progressTimer_.start();
    {
        const std::lock_guard lock(Workers().mutex);
        ++Workers().count;
    }
    std::thread([state = state_, work = std::move(work)]() mutable {
        JobProgress progress(state);
        work(progress);
        work = nullptr;  // what the work holds goes with it, on this thread
        {
            const std::lock_guard lock(state->mutex);
            state->ended = true;
            state->Notify();
        }
        state.reset();
        const std::lock_guard lock(Workers().mutex);
        --Workers().count;
        Workers().ended.notify_all();
    }).detach();
}

void BackgroundJob::RequestStop() {
    if (state_) state_->stop.request_stop();
}

bool BackgroundJob::StopRequested() const { return state_ && state_->stop.stop_requested(); }

void BackgroundJob::Abandon() {
    if (!state_) return;
    state_->stop.request_stop();
    {
        const std::lock_guard lock(state_->mutex);
        state_->receiver = nullptr;
    }
    // A notification already on its way finds no state and is ignored.
    state_.reset();
    deliver_ = nullptr;
    progressTimer_.stop();
}

QString BackgroundJob::Line(int line) const {
    return std::size_t(line) < lines_.size() ? lines_[std::size_t(line)] : QString();
}

bool BackgroundJob::event(QEvent* event) {
    if (event->type() != kReportsEvent) return QObject::event(event);
    TakeReports();
    return true;
}

void BackgroundJob::TakeReports() {
    if (!state_) return;
    std::deque<QString> steps;
    bool ended = false;
    {
        const std::lock_guard lock(state_->mutex);
        state_->notified = false;
        steps.swap(state_->steps);
        ended = state_->ended;
    }
    const QPointer<BackgroundJob> alive(this);
    const std::shared_ptr<JobState> run = state_;
    for (const QString& step : steps) {
        emit StepReported(step);
        if (!alive || state_ != run) return;  // a listener abandoned or restarted the job
    }
    if (!ended) return;
    PollProgress();  // the last lines and progress, before the end
    progressTimer_.stop();
    state_.reset();
    const std::function<void()> deliver = std::exchange(deliver_, nullptr);
    deliver();
    if (alive) emit Finished();
}

void BackgroundJob::PollProgress() {
    if (!state_) return;
    {
        const std::lock_guard lock(state_->mutex);
        if (!std::exchange(state_->progressChanged, false)) return;
        lines_ = state_->lines;
        done_ = state_->done;
        total_ = state_->total;
    }
    emit ProgressChanged();
}

bool WaitForBackgroundWork(std::chrono::milliseconds limit) {
    std::unique_lock lock(Workers().mutex);
    return Workers().ended.wait_for(lock, limit, [] { return Workers().count == 0; });
}

}  // namespace velmora
