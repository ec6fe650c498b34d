#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstddef>

namespace window_faults {

// Watches the Qt event loop of the thread that creates it: a timer asks for a tick every
// 20 ms, and each tick that arrives is noted with the live heap at that moment. Whatever
// keeps the loop from turning (a read that never returns, a loop that never yields) shows as
// a long gap between ticks; whatever hoards received bytes shows as heap growth.
//
// The gap is measured, never asserted tightly: tests allow seconds for what takes
// milliseconds. Single-threaded.
class LoopWatch {
public:
    LoopWatch();

    // Starts counting afresh from now: ticks, the longest gap and the heap's baseline.
    void restart();

    // Ticks since restart().
    int ticks() const { return ticks_; }

    // The longest time between two ticks (or from restart() to the first, or from the last
    // tick to now) since restart().
    std::chrono::milliseconds longestGap() const;

    // The most the live heap was above its baseline at a tick since restart(), in bytes.
    std::size_t heapGrowth() const { return peak_ - baseline_; }

private:
    void tick();

    QTimer timer_;
    int ticks_ = 0;
    std::chrono::steady_clock::time_point last_;
    std::chrono::steady_clock::duration longest_{};
    std::size_t baseline_ = 0;
    std::size_t peak_ = 0;
};

}  // namespace window_faults
