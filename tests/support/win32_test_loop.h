#pragma once

#include <chrono>
#include <functional>

#include "platform/win32/event_loop.h"
#include "tests/support/loop_deadline_windows.h"

namespace testsupport {

// The Win32 event loop with the calls of the Linux tests' poll() loop: runUntil with a time
// limit and runFor, both ended by a thread timer that the loop serves like any message, and
// onTurn. A turn here is one message of the loop (a line's call is one too, as is the
// timer): an idle loop does not go round, unlike the poll() loop, which wakes every few
// milliseconds.
class Win32TestLoop : public platform::win32::EventLoop {
public:
    // Runs the loop until done() holds or the timeout passes; returns done().
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const LoopDeadline deadline(static_cast<UINT>(timeout.count()));
        EventLoop::runUntil([&] { return turned() && (done() || deadline.passed()); });
        return done();
    }

    // Runs the loop for the given time.
    void runFor(std::chrono::milliseconds duration)
    {
        const LoopDeadline deadline(static_cast<UINT>(duration.count()));
        EventLoop::runUntil([&] { return turned() && deadline.passed(); });
    }

    std::function<void()> onTurn;

private:
    // The loop asks whether to stop when it starts and after each message: each time, onTurn
    // runs.
    bool turned()
    {
        if (onTurn)
            onTurn();
        return true;
    }
};

}  // namespace testsupport
