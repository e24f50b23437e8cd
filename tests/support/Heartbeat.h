#pragma once

// How long the window thread went without serving its events while it ran a command: a 10 ms
// timer on that thread, and the longest gap between two of its ticks. Long work that ran on the
// window thread shows as a gap as long as the work.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace velmora::test {

// The longest the window may go without serving events here. The target is 100 ms, which
// bench_ui_stall_bench measures; the test machines are shared and a busy one delays a ready
// thread by more than that now and then. Every work measured here takes well over this on the
// window thread, so a stall still fails.
inline constexpr std::chrono::milliseconds kLongestStall{250};

class Heartbeat {
public:
    Heartbeat() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        sinceTick_.start();
        timer_.start();
    }

    // Up to now, the time since the last tick included.
    std::chrono::milliseconds LongestGap() const {
        return std::chrono::milliseconds(std::max(longest_, sinceTick_.elapsed()));
    }
    int Ticks() const { return ticks_; }
    // True while the window never went longer than kLongestStall without serving events.
    bool Served() const { return LongestGap() < kLongestStall; }
    QByteArray Report() const { return "longest stall " + QByteArray::number(qint64(LongestGap().count())) + " ms"; }

private:
    void Tick() {
        longest_ = std::max(longest_, sinceTick_.restart());
        ++ticks_;
    }

    QTimer timer_;
    QElapsedTimer sinceTick_;
    qint64 longest_ = 0;
    int ticks_ = 0;
};

}  // namespace velmora::test
