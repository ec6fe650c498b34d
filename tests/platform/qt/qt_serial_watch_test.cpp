/*
 * Checks the Qt serial watch against a pseudo terminal: bytes written to the terminal make the
 * watch call back, and once the callback has read them it stays quiet. The fixture opens the line
 * in SetUp. Each test asks serialWatch for a watch on that line and keeps the returned object for
 * as long as it wants calls. Ending that object, even from inside its own callback, ends the
 * calls.
 */
#include "platform/qt/qt_serial_watch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/os/serial_line.h"
#include "tests/support/pty.h"
#include "tests/support/pty_event_loop.h"

namespace {

using namespace std::chrono_literals;
using platform::LineWatch;
using platform::SerialLine;

class QtSerialWatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::ensureQtApplication();
        line.open(pty.slavePath(), {});
    }

    std::string readWaiting()
    {
        char buffer[64];
        // One read of at most 64 bytes; anything beyond that stays waiting and brings another
        // callback. The status is kept so a callback can tell a hang-up from data.
        const auto result = line.read(buffer, sizeof buffer);
        lastStatus = result.status;
        return std::string(buffer, result.count);
    }

    testsupport::PseudoTerminal pty;
    SerialLine line;
    SerialLine::ReadStatus lastStatus = SerialLine::ReadStatus::Nothing;
    // Declared last, so it is destroyed before the line and the pseudo terminal it may be
    // watching.
    platform::QtSerialWatch serialWatch;
};

TEST_F(QtSerialWatchTest, CallsBackForWaitingBytesAndIsQuietOnceTheyAreRead)
{
    int calls = 0;
    std::string received;
    const auto watch = serialWatch.watch(line, [&] {
        ++calls;
        received += readWaiting();
    });
    ASSERT_TRUE(pty.write("$GPRMC"));
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return received == "$GPRMC"; }));
    // The bytes may come in more than one piece, so the count is taken only once all six have
    // arrived; the 100 ms that follow must add no call.
    const int callsForData = calls;
    testsupport::runEventsFor(100ms);
    EXPECT_EQ(calls, callsForData);
}

// Qt's notifier destroyed from inside its own signal: it calls no more, though the bytes
// stay unread. (The line watch's own rules: tests/platform/ui/line_watch_test.cpp.)
TEST_F(QtSerialWatchTest, CallbackMayEndTheWatchWithBytesLeftUnread)
{
    int calls = 0;
    std::unique_ptr<LineWatch> watch;
    watch = serialWatch.watch(line, [&] {
        ++calls;
        watch.reset();  // bytes stay unread: a running watch would call again at once
    });
    ASSERT_TRUE(pty.write("x"));
    EXPECT_TRUE(testsupport::runEventsUntil([&] { return watch == nullptr; }));
    testsupport::runEventsFor(100ms);
    EXPECT_EQ(calls, 1);
}

TEST_F(QtSerialWatchTest, HangUpCallsBackAndReadsAsVanished)
{
    bool vanished = false;
    std::unique_ptr<LineWatch> watch;
    watch = serialWatch.watch(line, [&] {
        readWaiting();
        if (lastStatus == SerialLine::ReadStatus::Vanished) {
            vanished = true;
            // The watch ends before the line is closed, so nothing is left watching a closed line.
            watch.reset();
            line.close();
        }
    });
    pty.closeMaster();
    EXPECT_TRUE(testsupport::runEventsUntil([&] { return vanished; }));
}

}  // namespace
