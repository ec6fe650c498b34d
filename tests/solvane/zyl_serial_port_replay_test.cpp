#include "solvane/zyl_serial_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pty_replay.h"
#include "tests/support/reference_line_cutter.h"
#include "tests/support/test_loop.h"
#include "tests/support/test_receiver.h"

namespace {

using solvane::TCommPort;
using solvane::TZylSerialPort;

// The port of this program. On Windows one of the Wine harness's ports, of this program alone.
#ifdef _WIN32
constexpr int kPort = 10;
#else
constexpr int kPort = 7;
#endif

// Sends a stream through a test receiver to the component on its port and collects the lines
// its events give. The stream is sent from a thread of its own while the event loop reads,
// as a receiver sends regardless of the window.
class ZylSerialPortReplay : public testing::Test {
protected:
    void SetUp() override
    {
        if (!receiver.available())
            GTEST_SKIP() << "no fed COM ports: run under scripts/wine-tests.sh";
        port.Port = TCommPort(kPort);
        port.OnReceive = [this](TZylSerialPort& sender, const std::string&) {
            lines.push_back(sender.ReadStringLine());
        };
        port.Open();
    }

    // The longest time in milliseconds between two turns of the event loop.
    long long replay(const std::string& stream, std::size_t expectedLines)
    {
        std::thread sender([&] { sent = receiver.write(stream); });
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

    testsupport::TestLoop loop;
    testsupport::TestPorts map;
    testsupport::TestReceiver receiver{map, kPort};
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
