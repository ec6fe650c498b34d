/*
 * A single-threaded test event loop on poll() that the code under test uses as its serial watch.
 * Each readiness it hands out is an Entry that adds itself to entries_ when created and takes
 * itself out when destroyed, so entries_ lists exactly the live watches. A turn polls the enabled
 * descriptors, calls back those that became readable, then runs onTurn. runUntil and runFor repeat
 * turns, and a callback may call them again from inside a turn.
 */
#include "tests/support/poll_serial_watch.h"

#include <poll.h>

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/os/serial_line.h"
#include "platform/os/serial_waitable_linux.h"

namespace testsupport {

namespace {

// The longest wait of one turn: the loop looks at done() and runs onTurn at least this often.
constexpr std::chrono::milliseconds kTurn{5};

}  // namespace

// One watched line. Registered with its loop from creation to destruction.
class PollSerialWatch::Entry : public platform::SerialWatch::Readiness {
public:
    Entry(PollSerialWatch& loop, int descriptor, std::function<void()> ready)
        : loop_(loop), id_(loop.nextId_++), descriptor_(descriptor), ready_(std::move(ready))
    {
        loop_.entries_.push_back(this);
    }

    // Removes this entry by address. A turn under way finds its entries again by id after each
    // callback, so it notices the removal.
    ~Entry() override { std::erase(loop_.entries_, this); }

    void setEnabled(bool enabled) override { enabled_ = enabled; }

    PollSerialWatch& loop_;
    const std::uint64_t id_;  // never reused, unlike the address
    const int descriptor_;
    const std::function<void()> ready_;
    bool enabled_ = true;
};

PollSerialWatch::~PollSerialWatch()
{
    // Each Entry's destructor reaches into loop_.entries_, so every watch must be gone before the
    // loop is.
    assert(entries_.empty() && "a watch outlives its loop");
}

std::unique_ptr<platform::SerialWatch::Readiness> PollSerialWatch::readiness(const platform::SerialLine& line,
                                                                             std::function<void()> ready)
{
    return std::make_unique<Entry>(*this, line.waitable().descriptor, std::move(ready));
}

void PollSerialWatch::turn(std::chrono::milliseconds wait)
{
    std::vector<pollfd> polled;
    std::vector<std::uint64_t> ids;
    // Ids are noted before polling because callbacks may destroy entries or add new ones, and a
    // new entry can get a freed one's address. Index i is therefore tied to ids[i] rather than to
    // a pointer.
    for (const Entry* entry : entries_) {
        if (!entry->enabled_)
            continue;
        polled.push_back({entry->descriptor_, POLLIN, 0});
        ids.push_back(entry->id_);
    }
    // With no enabled watch, polled is empty and poll just sleeps for wait, so a turn still takes
    // up to wait. A failed or empty poll calls nothing back, but onTurn still runs.
    const int ready = ::poll(polled.data(), polled.size(), static_cast<int>(wait.count()));
    for (std::size_t i = 0; ready > 0 && i < polled.size(); ++i) {
        if (polled[i].revents == 0)
            continue;
        // A callback before this one may have ended this watch, or paused it.
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const Entry* entry) { return entry->id_ == ids[i]; });
        if (found == entries_.end() || !(*found)->enabled_)
            continue;
        const std::function<void()> callback = (*found)->ready_;  // the callback may end the watch
        callback();
    }
    if (onTurn)
        onTurn();
}

bool PollSerialWatch::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + timeout;
    while (!done()) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0)
            return done();
        // Each turn waits at most 5 ms, less near the end. A 12 ms timeout gives turns of at most
        // 5, 5 and 2 ms, then done() is asked a last time.
        turn(std::min(left, kTurn));
    }
    return true;
}

void PollSerialWatch::runFor(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    runUntil([&] { return std::chrono::steady_clock::now() >= end; }, duration + std::chrono::seconds(1));
}

}  // namespace testsupport
