#include "solvane/zyl_serial_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/solvane/expected_lines.h"
#include "tests/support/poll_serial_watch.h"
#include "tests/support/pty.h"
#include "tests/support/pty_port_map.h"
#include "tests/support/pty_replay.h"
#include "tests/support/reference_line_cutter.h"

namespace {

using solvane::TCommPort;
using solvane::TZylSerialPort;

// Sends a stream through a pseudo-terminal to the component on COM7 and collects the lines
// its events give. The stream is sent from a thread of its own while the event loop reads,
// as a receiver sends regardless of the window.
class ZylSerialPortReplay : public testing::Test {
protected:
    void SetUp() override
    {
        map.map("COM7", pty.slavePath());
        port.Port = TCommPort(7);
        port.OnReceive = [this](TZylSerialPort& sender, const std::string&) {
            lines.push_back(sender.ReadStringLine());
        };
        port.Open();
    }

    // The longest time in milliseconds between two turns of the event loop.
    long long replay(const std::string& stream, std::size_t expectedLines)
    {
        std::thread sender([&] { sent = pty.write(stream, std::chrono::seconds(60)); });
        auto lastTurn = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration longestGap{};
        loop.onTurn = [&] {
            const auto now = std::chrono::steady_clock::now();
            longestGap = std::max(longestGap, now - lastTurn);
            lastTurn = now;
        };
        loop.runUntil([&] { return lines.size() >= expectedLines; }, std::chrono::seconds(60));
        sender.join();
        loop.onTurn = nullptr;
        return std::chrono::duration_cast<std::chrono::milliseconds>(longestGap).count();
    }

    testsupport::PollSerialWatch loop;
    testsupport::TemporaryPortMap map;
    testsupport::PseudoTerminal pty;
    TZylSerialPort port{loop, map.directory()};
    std::vector<std::string> lines;
    bool sent = false;
};

// Marks the end of a replay with a line of its own, so the test knows when all has come.
const std::string kEndOfReplay = "\r\nend of replay\r\n";

class RecordedLog : public ZylSerialPortReplay, public testing::WithParamInterface<std::string> {};

TEST_P(RecordedLog, GivesExactlyTheLinesOfTheLog)
{
    const std::string stream = testsupport::recordedLog(GetParam()) + kEndOfReplay;
    ASSERT_GT(stream.size(), kEndOfReplay.size());
    const std::vector<std::string> expected = testsupport::referenceLines(stream);
    replay(stream, expected.size());
    EXPECT_TRUE(sent);
    EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Logs, RecordedLog, testing::ValuesIn(testsupport::recordedLogNames()),
                         [](const auto& info) { return testsupport::testNameOf(info.param); });

TEST_F(ZylSerialPortReplay, AnyByteStreamKeepsLinesBoundedAndTheLoopResponsive)
{
    // Four megabytes of noise: every byte value, NUL included, with a CR LF now and then,
    // sent as fast as the pseudo-terminal takes it.
    std::mt19937 random(20240406);
    std::string noise(4 << 20, '\0');
    for (char& c : noise)
        c = static_cast<char>(random() % 256);
    const std::string stream = noise + kEndOfReplay;
    const std::vector<std::string> expected = testsupport::referenceLines(stream);

    const long long longestGap = replay(stream, expected.size());
    EXPECT_TRUE(sent);
    EXPECT_EQ(lines.size(), expected.size());
    EXPECT_TRUE(lines == expected) << "lines differ from the reference cutting";
    EXPECT_LE(std::max_element(lines.begin(), lines.end(),
                               [](const auto& a, const auto& b) { return a.size() < b.size(); })->size(),
              998u);
    EXPECT_LT(longestGap, 1000) << "the event loop went " << longestGap << " ms without a turn";
}

}  // namespace
