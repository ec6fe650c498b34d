/*
 * Exercises SerialNotifier on its own over a pseudo terminal: it calls back while bytes wait on
 * the line and falls quiet once the callback has read them. It also checks what a callback may do.
 * A nested event loop inside it brings no second, overlapping call, the callback may destroy the
 * notifier, and stop() ends the calls even with bytes left unread. A hang-up also calls back, and
 * the read then reports Vanished.
 */
#include "platform/qt/serial_notifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/os/serial_line.h"
#include "tests/support/pty.h"
#include "tests/support/pty_event_loop.h"

namespace {

using namespace std::chrono_literals;
using platform::SerialLine;

class SerialNotifierTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::ensureQtApplication();
        line.open(pty.slavePath(), {});
    }

    std::string readWaiting()
    {
        char buffer[64];
        // Reads at most 64 bytes in one go and records the status, so the hang-up test can see
        // Vanished.
        const auto result = line.read(buffer, sizeof buffer);
        lastStatus = result.status;
        return std::string(buffer, result.count);
    }

    testsupport::PseudoTerminal pty;
    SerialLine line;
    SerialLine::ReadStatus lastStatus = SerialLine::ReadStatus::Nothing;
};

TEST_F(SerialNotifierTest, CallsBackForWaitingBytesAndIsQuietOnceTheyAreRead)
{
    int calls = 0;
    std::string received;
    platform::SerialNotifier notifier(line, [&] {
        ++calls;
        received += readWaiting();
    });
    ASSERT_TRUE(pty.write("$GPRMC"));
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return received == "$GPRMC"; }));
    const int callsForData = calls;
    testsupport::runEventsFor(100ms);
    EXPECT_EQ(calls, callsForData);
}

TEST_F(SerialNotifierTest, NestedEventLoopInTheCallbackIsNotEnteredAgain)
{
    int depth = 0;
    int deepest = 0;
    int calls = 0;
    platform::SerialNotifier notifier(line, [&] {
        ++calls;
        ++depth;
        deepest = std::max(deepest, depth);
        readWaiting();
        // The first call reads what has arrived before writing "more", so "more" waits unread
        // while the nested loop runs for 100 ms; depth reaching 2 would mean the notifier called
        // in again meanwhile.
        if (calls == 1) {  // a modal box inside the handler, while more bytes come in
            EXPECT_TRUE(pty.write("more"));
            testsupport::runEventsFor(100ms);
        }
        --depth;
    });
    ASSERT_TRUE(pty.write("first"));
    // With deepest held at 1, the second call, for "more", must have come only after the first
    // returned.
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return calls >= 2; }));
    EXPECT_EQ(deepest, 1);
}

TEST_F(SerialNotifierTest, CallbackMayDestroyTheNotifier)
{
    std::unique_ptr<platform::SerialNotifier> notifier;
    notifier = std::make_unique<platform::SerialNotifier>(line, [&] { notifier.reset(); });
    ASSERT_TRUE(pty.write("x"));
    EXPECT_TRUE(testsupport::runEventsUntil([&] { return notifier == nullptr; }));
    // Events keep running after the notifier is gone, so anything still queued for it is handled
    // with it already destroyed.
    testsupport::runEventsFor(50ms);
}

TEST_F(SerialNotifierTest, StopInsideTheCallbackEndsTheCalls)
{
    int calls = 0;
    std::unique_ptr<platform::SerialNotifier> notifier;
    notifier = std::make_unique<platform::SerialNotifier>(line, [&] {
        ++calls;
        notifier->stop();  // bytes stay unread: a running watch would call again at once
    });
    ASSERT_TRUE(pty.write("x"));
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return calls == 1; }));
    testsupport::runEventsFor(100ms);
    EXPECT_EQ(calls, 1);
}

TEST_F(SerialNotifierTest, HangUpCallsBackAndReadsAsVanished)
{
    bool vanished = false;
    std::unique_ptr<platform::SerialNotifier> notifier;
    notifier = std::make_unique<platform::SerialNotifier>(line, [&] {
        readWaiting();
        if (lastStatus == SerialLine::ReadStatus::Vanished) {
            vanished = true;
            // Stops the notifier before the line is closed, so no call can arrive for a closed
            // line.
            notifier->stop();
            line.close();
        }
    });
    pty.closeMaster();
    EXPECT_TRUE(testsupport::runEventsUntil([&] { return vanished; }));
}

}  // namespace
