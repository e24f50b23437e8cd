// The background job: results, steps, lines and progress reach the owner's thread; a stop
// request reaches the work; abandoning a job or starting it again never waits for the worker.

#include "platform/BackgroundJob.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <semaphore>

using namespace velmora;

namespace {

// Builds one QCoreApplication for the whole test process on the first call and returns it
// afterwards. The function-local statics keep argc and argv alive as long as the application,
// because QCoreApplication keeps references to them.
QCoreApplication& Application() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// Runs the owner's events until the condition holds; false after five seconds.
template <class Condition>
bool RunEventsUntil(Condition condition) {
    const QDeadlineTimer deadline(5000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        // Each pass runs pending events for at most 10 ms. This lets results the worker queued to
        // this thread be delivered while the condition is rechecked.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class BackgroundJobTest : public ::testing::Test {
protected:
    // The application must exist before a job is started, so that deliveries to the owner's thread
    // have an event loop to land in.
    void SetUp() override { Application(); }
};

TEST_F(BackgroundJobTest, DeliversTheResultOnTheOwnersThreadAfterEveryStepInOrder) {
    BackgroundJob job;
    QStringList steps;
    QObject::connect(&job, &BackgroundJob::StepReported, [&steps](const QString& text) { steps << text; });
    int finished = 0;
    QObject::connect(&job, &BackgroundJob::Finished, [&finished] { ++finished; });
    std::optional<int> result;
    Qt::HANDLE doneOn = nullptr;
    Qt::HANDLE workedOn = nullptr;
    // The first lambda is the work and runs on the worker thread. The second receives its return
    // value on the owner's thread.
    job.Start(
        [&workedOn](JobProgress& progress) {
            workedOn = QThread::currentThreadId();
            progress.Step("Read data...");
            progress.SetLine(1, "Directory: /music");
            progress.SetProgress(3, 4);
            progress.Step("Build collection...");
            return 42;
        },
        [&](int value) {
            result = value;
            doneOn = QThread::currentThreadId();
        });
    // The job counts as running straight after Start, before any event has been processed.
    EXPECT_TRUE(job.IsRunning());
    ASSERT_TRUE(RunEventsUntil([&] { return finished == 1; }));
    EXPECT_EQ(result, 42);
    EXPECT_EQ(doneOn, QThread::currentThreadId());
    // The work and the delivery ran on different threads.
    EXPECT_NE(workedOn, doneOn);
    EXPECT_EQ(steps, QStringList({"Read data...", "Build collection..."}));
    // The last lines and progress are there when the result arrives.
    EXPECT_EQ(job.Line(1), "Directory: /music");
    // A line the work never set reads as an empty string.
    EXPECT_EQ(job.Line(0), "");
    EXPECT_EQ(job.Done(), 3);
    EXPECT_EQ(job.Total(), 4);
    EXPECT_FALSE(job.IsRunning());
}

TEST_F(BackgroundJobTest, AStoppedWorkStillDeliversWhatItReturns) {
    BackgroundJob job;
    // The test waits on this semaphore before asking for the stop. That way the request reaches a
    // work already inside its polling loop.
    std::binary_semaphore started(0);
    std::optional<QString> result;
    job.Start(
        [&started](JobProgress& progress) {
            started.release();
            while (!progress.StopRequested()) QThread::msleep(1);
            return QString("stopped early");
        },
        [&result](QString value) { result = value; });
    started.acquire();
    job.RequestStop();
    EXPECT_TRUE(job.StopRequested());
    ASSERT_TRUE(RunEventsUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, "stopped early");
}

// A worker stuck in the kernel (here: on a semaphore) never holds up its owner.
TEST_F(BackgroundJobTest, AbandoningOrRestartingNeverWaitsForTheWorker) {
    // Both stuck works, "first" and "third", block on this one semaphore. So it is released twice
    // further down.
    std::binary_semaphore stuck(0);
    std::atomic<bool> sawStop = false;
    std::vector<QString> delivered;
    {
        BackgroundJob job;
        job.Start(
            [&](JobProgress& progress) {
                stuck.acquire();
                sawStop = progress.StopRequested();
                return QString("first");
            },
            [&delivered](QString value) { delivered.push_back(value); });
        // Starting again while "first" is still blocked returns at once. The restart also raises
        // the stop flag the first work reads later.
        job.Start([](JobProgress&) { return QString("second"); },
                  [&delivered](QString value) { delivered.push_back(value); });
        ASSERT_TRUE(RunEventsUntil([&] { return !job.IsRunning(); }));
        // Only the restarted work delivers. The result of "first" is dropped even once it arrives.
        EXPECT_EQ(delivered, std::vector<QString>{"second"});

        // "third" blocks as well, and the job is destroyed at the closing brace without waiting
        // for it.
        job.Start([&](JobProgress&) { stuck.acquire(); return QString("third"); },
                  [&delivered](QString value) { delivered.push_back(value); });
    }  // destroyed while its worker is stuck
    // Both abandoned workers are still blocked, so waiting for background work gives up after 50
    // ms.
    EXPECT_FALSE(WaitForBackgroundWork(std::chrono::milliseconds(50)));
    stuck.release();
    stuck.release();
    // With both workers released, all background work ends within the five seconds.
    EXPECT_TRUE(WaitForBackgroundWork(std::chrono::seconds(5)));
    // The first work, woken only now, sees the stop raised by the restart.
    EXPECT_TRUE(sawStop);
    QCoreApplication::processEvents();
    // Events are processed after the job is gone, and neither "first" nor "third" reaches its
    // callback.
    EXPECT_EQ(delivered, std::vector<QString>{"second"});
}

TEST_F(BackgroundJobTest, WorkWithoutAResultEndsWithDone) {
    BackgroundJob job;
    std::atomic<int> worked = 0;
    bool done = false;
    // A work returning void pairs with a done callback that takes no argument.
    job.Start([&worked](JobProgress&) { ++worked; }, [&done] { done = true; });
    ASSERT_TRUE(RunEventsUntil([&] { return done; }));
    // The counter is atomic because the worker thread writes it and the test thread reads it.
    EXPECT_EQ(worked, 1);
}

}  // namespace
