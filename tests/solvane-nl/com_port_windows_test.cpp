// The port component on Windows: on the Win32 event loop, through a COM port that the Wine
// harness feeds from a pseudo-terminal (tests/support/wine_port.h).
#include "solvane-nl/com_port.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/port_names.h"
#include "platform/win32/event_loop.h"
#include "solvane-nl/com_port_error.h"
#include "tests/solvane-nl/expected_packets.h"
#include "tests/solvane-nl/recording_packet.h"
#include "tests/support/loop_deadline_windows.h"
#include "tests/support/pty_replay.h"
#include "tests/support/wine_port.h"

namespace {

struct Port {
    platform::win32::EventLoop loop;
    solvane_nl::TComPort port{loop, platform::systemPortDirectory()};
    solvane_nl_test::RecordingPacket packet;
    std::vector<std::string> packets;
    std::vector<bool> lamp;
    std::vector<std::string> lost;

    explicit Port(const std::string& name)
    {
        port.SetPort(name);
        packet.OnPacket = [this](const std::string& text) { packets.push_back(text); };
        port.OnRxSignal = [this](bool lit) { lamp.push_back(lit); };
        port.OnConnectionLost = [this](const solvane_nl::ComPortError& error) { lost.push_back(error.what()); };
        port.BindDataPacket(packet);
    }
};

// Every recorded log one after the other at full speed, then the receiver goes away: every
// byte but the NULs handed over in order, exactly the packets those chunks hold, the lamp
// lit while bytes came and dark at the end, one report of the lost connection.
TEST(ComPortOnWindows, FramesEveryPacketOfTheRecordedLogsThenLosesTheConnectionOnce)
{
    testsupport::WinePort& fed = testsupport::WinePort::of(8);
    if (!fed.mapped())
        GTEST_SKIP() << "no fed COM ports: run under scripts/wine-tests.sh";
    Port com("COM8");
    com.port.Open();

    std::string stream;
    for (const std::string& name : testsupport::recordedLogNames())
        stream += testsupport::recordedLog(name);
    std::string expectedBytes = stream;
    expectedBytes.erase(std::remove(expectedBytes.begin(), expectedBytes.end(), '\0'), expectedBytes.end());

    bool sent = false;
    std::thread sender([&] { sent = fed.write(stream); });
    const testsupport::LoopDeadline deadline(120000);
    com.loop.runUntil([&] { return com.packet.received.size() >= expectedBytes.size() || deadline.passed(); });
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(com.packet.received == expectedBytes)
        << com.packet.received.size() << " of " << expectedBytes.size() << " bytes, or others";
    EXPECT_GT(com.packets.size(), 1000u);
    EXPECT_EQ(com.packets, solvane_nl_test::framePackets(com.packet.chunks));

    fed.hangUp();
    com.loop.runUntil([&] { return !com.lost.empty() || deadline.passed(); });
    const testsupport::LoopDeadline settle(300);  // the loop runs on; no second report may come
    com.loop.runUntil([&] { return settle.passed(); });
    ASSERT_EQ(com.lost.size(), 1u);
    if (testsupport::runsUnderWine()) {
        EXPECT_EQ(com.lost[0], "ReadFile function failed (win error code: 109)");
    }
    EXPECT_FALSE(com.port.Connected());
    ASSERT_FALSE(com.lamp.empty());
    EXPECT_NE(std::find(com.lamp.begin(), com.lamp.end(), true), com.lamp.end());
    EXPECT_FALSE(com.lamp.back());
}

TEST(ComPortOnWindows, AMissingPortCannotBeOpenedWithTheSystemsCode)
{
    Port com("vcom1");  // a device nobody made
    bool opened = false;
    com.port.OnAfterOpen = [&] { opened = true; };
    try {
        com.port.Open();
        FAIL() << "opened";
    } catch (const solvane_nl::ComPortError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to open com port (win error code: 2)");
    }
    EXPECT_FALSE(com.port.Connected());
    EXPECT_FALSE(opened);
}

}  // namespace
