#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/serial_watch.h"

namespace testsupport {

// The event loop of the tests that run without a toolkit: a serial watch on poll(), run by
// the test itself (runUntil, runFor), also from inside a callback as a modal box would.
// Each turn of the loop waits at most a few milliseconds for a watched line, calls back the
// ready ones, then runs onTurn. Lives longer than every watch it gives; one thread only.
class PollSerialWatch : public platform::SerialWatch {
public:
    PollSerialWatch() = default;
    ~PollSerialWatch() override;
    PollSerialWatch(const PollSerialWatch&) = delete;
    PollSerialWatch& operator=(const PollSerialWatch&) = delete;

    // Runs the loop until done() holds or the timeout passes; returns done().
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Runs the loop for the given time.
    void runFor(std::chrono::milliseconds duration);

    // Runs at the end of every turn of the loop: what a test sees of the loop going round.
    std::function<void()> onTurn;

private:
    class Entry;

    std::unique_ptr<Readiness> readiness(const platform::SerialLine& line, std::function<void()> ready) override;
    void turn(std::chrono::milliseconds wait);

    std::vector<Entry*> entries_;
    std::uint64_t nextId_ = 0;
};

}  // namespace testsupport
