/*
 * Keeps running statistics from a 20 ms precise timer on the creating thread: each tick widens the
 * longest gap and raises the heap peak, and restart() resets both against a new baseline.
 */
#include "tests/window_faults/loop_watch.h"

#include <algorithm>

#include "tests/window_faults/heap_usage.h"

namespace window_faults {

using std::chrono::steady_clock;

LoopWatch::LoopWatch()
{
    timer_.setInterval(20);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    // Called before the timer starts, so last_ and baseline_ are set before any tick measures
    // against them.
    restart();
    timer_.start();
}

void LoopWatch::restart()
{
    ticks_ = 0;
    last_ = steady_clock::now();
    longest_ = {};
    baseline_ = peak_ = liveHeapBytes();
}

std::chrono::milliseconds LoopWatch::longestGap() const
{
    const auto sinceLast = steady_clock::now() - last_;
    // Counting the time since the last tick exposes a loop that is stuck now: ticks 20 ms apart,
    // then 4 s without one, gives 4000 ms.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::max(longest_, sinceLast));
}

void LoopWatch::tick()
{
    const auto now = steady_clock::now();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
    ++ticks_;
    peak_ = std::max(peak_, liveHeapBytes());
}

}  // namespace window_faults
