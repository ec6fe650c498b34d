// The line watch's rules, whatever the event loop under it: the callback is never entered
// again while it runs, a nested loop inside it pauses the watch until it returns, and the
// callback may end the watch. The loop here is turned by hand and the line never opened: the
// loops' own tests show that each calls back for a line's bytes.
#include "platform/ui/serial_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/os/serial_line.h"

namespace {

using platform::LineWatch;

// An event loop that the test turns: each turn finds the line readable and calls back every
// enabled readiness, as a level-triggered loop does while bytes wait.
class HandTurnedWatch : public platform::SerialWatch {
public:
    ~HandTurnedWatch() override { EXPECT_TRUE(entries_.empty()) << "a watch outlives its loop"; }

    void turn()
    {
        const std::vector<Entry*> entries = entries_;
        for (Entry* entry : entries)
            if (std::ranges::find(entries_, entry) != entries_.end() && entry->enabled)
                entry->ready();  // may end this or another watch
    }

    // Whether the one watched line is watched and enabled.
    bool watching() const { return entries_.size() == 1; }
    bool enabled() const { return watching() && entries_.front()->enabled; }

private:
    struct Entry : Readiness {
        Entry(HandTurnedWatch& loop, std::function<void()> ready) : loop(loop), ready(std::move(ready))
        {
            loop.entries_.push_back(this);
        }
        ~Entry() override { std::erase(loop.entries_, this); }
        void setEnabled(bool value) override { enabled = value; }

        HandTurnedWatch& loop;
        std::function<void()> ready;
        bool enabled = true;
    };

    std::unique_ptr<Readiness> readiness(const platform::SerialLine&, std::function<void()> ready) override
    {
        return std::make_unique<Entry>(*this, std::move(ready));
    }

    std::vector<Entry*> entries_;
};

class LineWatchTest : public testing::Test {
protected:
    HandTurnedWatch loop;
    platform::SerialLine line;  // never opened: the hand-turned loop does not look at it
};

// A modal box inside the callback runs a nested loop that finds the line still readable: the
// callback is not entered again, the watch pauses meanwhile and resumes once it returns.
TEST_F(LineWatchTest, ANestedLoopInTheCallbackPausesTheWatchUntilItReturns)
{
    int calls = 0;
    int depth = 0;
    int deepest = 0;
    bool enabledInNestedLoop = true;
    const auto watch = loop.watch(line, [&] {
        ++calls;
        deepest = std::max(deepest, ++depth);
        if (calls == 1) {
            loop.turn();
            loop.turn();
            enabledInNestedLoop = loop.enabled();
        }
        --depth;
    });

    loop.turn();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(deepest, 1);
    EXPECT_FALSE(enabledInNestedLoop);
    EXPECT_TRUE(loop.enabled()) << "not resumed after the callback";

    loop.turn();
    EXPECT_EQ(calls, 2);
}

// A callback that throws out of a paused run still leaves the watch running.
TEST_F(LineWatchTest, ACallbackThatThrowsLeavesTheWatchRunning)
{
    int calls = 0;
    const auto watch = loop.watch(line, [&] {
        if (++calls == 1) {
            loop.turn();
            throw std::runtime_error("read failed");
        }
    });

    EXPECT_THROW(loop.turn(), std::runtime_error);
    EXPECT_TRUE(loop.enabled());
    loop.turn();
    EXPECT_EQ(calls, 2);
}

// The callback may end its own watch (the reader closes a vanished line), also once a nested
// loop has paused it: no call follows, and the loop keeps nothing of it.
TEST_F(LineWatchTest, TheCallbackMayEndItsWatch)
{
    for (const bool nestedFirst : {false, true}) {
        SCOPED_TRACE(nestedFirst ? "paused by a nested loop first" : "running plainly");
        int calls = 0;
        std::unique_ptr<LineWatch> watch;
        watch = loop.watch(line, [&] {
            ++calls;
            if (nestedFirst)
                loop.turn();
            watch.reset();
        });

        loop.turn();
        loop.turn();

        EXPECT_EQ(watch, nullptr);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(loop.watching());
    }
}

}  // namespace
