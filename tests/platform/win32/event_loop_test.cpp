// The Win32 event loop: window messages and serial lines served on the UI thread, also inside
// the system's own modal loops, nested loops, message filters, and the serial watch's
// promises on it.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/serial_line.h"
#include "platform/win32/event_loop.h"
#include "platform/win32/window_class.h"
#include "tests/support/loop_deadline_windows.h"
#include "tests/support/win32_modal_loops.h"
#include "tests/support/wine_port.h"

namespace {

using platform::SerialLine;
using platform::win32::EventLoop;

constexpr UINT kPing = WM_APP + 1;

// A message-only window that hands its messages to the test.
class TestWindow {
public:
    TestWindow()
    {
        handle_ = platform::win32::createMessageWindow(L"SolvaneEventLoopTest", &TestWindow::procedure, this);
    }
    ~TestWindow() { ::DestroyWindow(handle_); }

    HWND handle() const { return handle_; }
    void post(UINT message, WPARAM value = 0) const { ::PostMessageW(handle_, message, value, 0); }

    std::function<void(UINT, WPARAM)> onMessage;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<TestWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message >= WM_APP && self->onMessage)
            self->onMessage(message, wParam);
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    HWND handle_ = nullptr;
};

TEST(EventLoop, QuitEndsRunWithItsCodeAlsoFromANestedLoop)
{
    EventLoop loop;
    TestWindow window;
    int nestedEnded = 0;
    window.onMessage = [&](UINT message, WPARAM) {
        if (message != kPing)
            return;
        ::PostQuitMessage(7);
        loop.runUntil([] { return false; });  // a modal loop that only the quit ends
        ++nestedEnded;
    };
    window.post(kPing);
    EXPECT_EQ(loop.run(), 7);
    EXPECT_EQ(nestedEnded, 1);
}

TEST(EventLoop, FiltersTakeTheMessagesOfTheirWindowUntilRemoved)
{
    EventLoop loop;
    TestWindow window;
    std::vector<WPARAM> dispatched;
    std::vector<WPARAM> filtered;
    window.onMessage = [&](UINT, WPARAM value) { dispatched.push_back(value); };
    loop.addMessageFilter(window.handle(), [&](MSG& message) {
        if (message.message != kPing)
            return false;
        filtered.push_back(message.wParam);
        return message.wParam % 2 == 1;  // takes the odd ones
    });
    for (WPARAM value = 1; value <= 4; ++value)
        window.post(kPing, value);
    const testsupport::LoopDeadline deadline;
    loop.runUntil([&] { return dispatched.size() + filtered.size() >= 6 || deadline.passed(); });
    EXPECT_EQ(filtered, (std::vector<WPARAM>{1, 2, 3, 4}));
    EXPECT_EQ(dispatched, (std::vector<WPARAM>{2, 4}));

    loop.removeMessageFilter(window.handle());
    window.post(kPing, 5);
    loop.runUntil([&] { return dispatched.size() == 3 || deadline.passed(); });
    EXPECT_EQ(dispatched.back(), 5u);
    EXPECT_EQ(filtered.size(), 4u);
}

// A line of COM9, fed by the harness, watched on the loop.
class WatchedLine : public testing::Test {
protected:
    void SetUp() override
    {
        if (!port.mapped())
            GTEST_SKIP() << "no fed COM ports: run under scripts/wine-tests.sh";
        line.open(port.devicePath(), platform::LineSettings{});
    }

    std::string readWaiting()
    {
        char buffer[256];
        const SerialLine::ReadResult result = line.read(buffer, sizeof buffer);
        return std::string(buffer, result.count);
    }

    testsupport::WinePort& port = testsupport::WinePort::of(9);
    EventLoop loop;
    TestWindow window;
    SerialLine line;
    const testsupport::LoopDeadline deadline;
};

TEST_F(WatchedLine, BytesAndMessagesAreServedTogether)
{
    std::string received;
    int pings = 0;
    window.onMessage = [&](UINT message, WPARAM) { pings += message == kPing; };
    const auto watch = loop.watch(line, [&] { received += readWaiting(); });
    window.post(kPing);
    ASSERT_TRUE(port.write("$GPRMC,1\r\n"));
    window.post(kPing);
    loop.runUntil([&] { return (received.size() >= 10 && pings == 2) || deadline.passed(); });
    EXPECT_EQ(received, "$GPRMC,1\r\n");
    EXPECT_EQ(pings, 2);
}

// The callback runs a nested loop (a modal box) for a while before it reads: the line,
// readable all the while, must neither call it again inside nor keep the loop turning; once
// it returns, the bytes are served.
TEST_F(WatchedLine, ANestedLoopInTheCallbackNeitherEntersItAgainNorSpins)
{
    int depth = 0;
    int deepest = 0;
    int calls = 0;
    int nestedChecks = 0;  // how often the nested loop woke to ask whether it is done
    std::string received;
    const auto watch = loop.watch(line, [&] {
        ++calls;
        deepest = std::max(deepest, ++depth);
        if (calls == 1) {
            const testsupport::LoopDeadline pause(300);
            loop.runUntil([&] {
                ++nestedChecks;
                return pause.passed() || deadline.passed();
            });
        }
        received += readWaiting();
        --depth;
    });
    ASSERT_TRUE(port.write("0123456789"));
    loop.runUntil([&] { return received.size() >= 10 || deadline.passed(); });
    EXPECT_EQ(received, "0123456789");
    EXPECT_EQ(deepest, 1);
    EXPECT_LT(nestedChecks, 20) << "the nested loop kept waking for the paused line";
}

// Idle after its bytes were read, the line wakes the loop no more: the loop wakes only for
// the deadline's timer.
TEST_F(WatchedLine, AQuietLineWakesNothing)
{
    std::string received;
    const auto watch = loop.watch(line, [&] { received += readWaiting(); });
    ASSERT_TRUE(port.write("$GPRMC,1\r\n"));
    loop.runUntil([&] { return received.size() >= 10 || deadline.passed(); });
    ASSERT_EQ(received, "$GPRMC,1\r\n");

    int wakes = 0;
    const testsupport::LoopDeadline pause(300);
    loop.runUntil([&] {
        ++wakes;
        return pause.passed() || deadline.passed();
    });
    EXPECT_LT(wakes, 10) << "the loop kept waking for a quiet line";
}

// A callback that takes one byte at a time leaves input waiting: the line is called again,
// but only after the messages posted meanwhile, and the timers that came due, had their turn.
TEST_F(WatchedLine, InputLeftWaitingComesAfterTheMessagesAndTimersThatWait)
{
    std::string order;  // "b" a byte, "p" a ping, "t" a timer
    int bytes = 0;
    const auto watch = loop.watch(line, [&] {
        char byte;
        if (line.read(&byte, 1).count == 1) {
            ++bytes;
            order += 'b';
            window.post(kPing);
            ::Sleep(2);  // a slow reader, so that timers come due meanwhile
        }
    });
    window.onMessage = [&](UINT message, WPARAM) {
        if (message == kPing)
            order += 'p';
    };
    const UINT_PTR timer = ::SetTimer(window.handle(), 1, USER_TIMER_MINIMUM, nullptr);
    loop.addMessageFilter(window.handle(), [&](MSG& message) {
        if (message.message == WM_TIMER)
            order += 't';
        return false;
    });
    const std::string burst(100, 'x');
    ASSERT_TRUE(port.write(burst));
    loop.runUntil([&] { return bytes == 100 || deadline.passed(); });
    ::KillTimer(window.handle(), timer);
    ASSERT_EQ(bytes, 100);
    EXPECT_EQ(order.find("bb"), std::string::npos) << "a ping waited while the line was called again: " << order;
    const std::size_t lastByte = order.rfind('b');
    EXPECT_NE(order.find('t'), std::string::npos);
    EXPECT_LT(order.find('t'), lastByte) << "no timer came while the line had input left: " << order;
}

// A watch ended while its call waits in the queue is not called.
TEST_F(WatchedLine, AWatchEndedWhileItsCallWaitsIsNotCalled)
{
    int calls = 0;
    std::unique_ptr<platform::LineWatch> watch = loop.watch(line, [&] { ++calls; });
    int pings = 0;
    window.onMessage = [&](UINT message, WPARAM) {
        if (message == kPing && ++pings == 1)
            watch.reset();
    };
    window.post(kPing);  // ahead of the line's call
    ASSERT_TRUE(port.write("unread"));
    ::Sleep(500);  // the call is posted behind the ping meanwhile
    window.post(kPing);
    loop.runUntil([&] { return pings == 2 || deadline.passed(); });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(pings, 2);
}

TEST_F(WatchedLine, AWatchEndedInItsCallbackIsNotCalledAgain)
{
    int calls = 0;
    std::unique_ptr<platform::LineWatch> watch;
    watch = loop.watch(line, [&] {
        ++calls;
        watch.reset();  // leaves the bytes unread: the line stays readable
    });
    int pings = 0;
    window.onMessage = [&](UINT message, WPARAM) {
        if (message == kPing && ++pings < 20)
            window.post(kPing);  // twenty more turns of the loop
    };
    ASSERT_TRUE(port.write("unread"));
    loop.runUntil([&] { return calls > 0 || deadline.passed(); });
    window.post(kPing);
    loop.runUntil([&] { return pings >= 20 || deadline.passed(); });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pings, 20);
}

// A line is served inside each of the system's own modal loops, which wait for messages
// only: what is written while the loop runs is read before it ends.
TEST_F(WatchedLine, IsServedInsideTheSystemsModalLoops)
{
    HWND shown = ::CreateWindowExW(
        0, platform::win32::windowClass(L"SolvaneEventLoopShown", &::DefWindowProcW,
                                        platform::win32::WindowClassKind::TopLevel),
        L"Watched line", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
        ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(shown, nullptr);
    std::string received;
    const auto watch = loop.watch(line, [&] { received += readWaiting(); });
    int sentence = 0;
    for (const testsupport::SystemModalLoop& modal :
         {testsupport::messageBoxLoop(), testsupport::menuLoop(), testsupport::moveSizeLoop(false),
          testsupport::moveSizeLoop(true)}) {
        SCOPED_TRACE(modal.legend);
        const std::string text = "$GPRMC," + std::to_string(++sentence) + "\r\n";
        received.clear();
        bool written = false;
        EXPECT_TRUE(testsupport::serveInside(modal, shown, [&] {
            if (!written)
                written = port.write(text);
            return received == text;
        })) << "received inside: \"" << received << "\"";
        EXPECT_TRUE(written);
    }
    ::DestroyWindow(shown);
}

}  // namespace
