// The line-reading serial component on Windows: on the Win32 event loop, through a COM port
// that the Wine harness feeds from a pseudo-terminal (tests/support/wine_port.h).
#include "solvane/zyl_serial_port.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/os/port_names.h"
#include "platform/win32/event_loop.h"
#include "tests/solvane/expected_lines.h"
#include "tests/support/loop_deadline_windows.h"
#include "tests/support/pty_replay.h"
#include "tests/support/wine_port.h"

namespace {

using solvane::TCommPort;
using solvane::TZylSerialPort;

// The system's text as the component's messages carry it.
std::string messageOf(int code)
{
    std::string text = platform::osErrorMessage(code);
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text;
}

struct Serial {
    platform::win32::EventLoop loop;
    TZylSerialPort port{loop, platform::systemPortDirectory()};
    std::vector<std::string> lines;
    std::vector<std::string> lost;

    Serial()
    {
        port.OnReceive = [this](TZylSerialPort& sender, const std::string&) { lines.push_back(sender.ReadStringLine()); };
        port.OnConnectionLost = [this](TZylSerialPort&, const solvane::EZylSerialPortException& error) {
            lost.push_back(error.what());
        };
    }
};

// Every recorded log one after the other at full speed, then the receiver goes away: each
// line whole and in order, then one report of the lost connection.
TEST(ZylSerialPortOnWindows, GivesEveryLineOfTheRecordedLogsThenLosesTheConnectionOnce)
{
    testsupport::WinePort& fed = testsupport::WinePort::of(7);
    if (!fed.mapped())
        GTEST_SKIP() << "no fed COM ports: run under scripts/wine-tests.sh";
    Serial serial;
    serial.port.Port = TCommPort(7);
    serial.port.BaudRate = solvane::TBaudRate::br4800;
    serial.port.Open();

    std::string stream;
    for (const std::string& name : testsupport::recordedLogNames())
        stream += testsupport::recordedLog(name);
    stream += "\r\nend of the logs\r\n";
    const std::vector<std::string> expected = solvane_test::splitLines(stream);
    ASSERT_GT(expected.size(), 1000u);

    bool sent = false;
    std::thread sender([&] { sent = fed.write(stream); });
    const testsupport::LoopDeadline deadline(120000);
    serial.loop.runUntil([&] { return serial.lines.size() >= expected.size() || deadline.passed(); });
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(serial.lines.size(), expected.size());
    EXPECT_TRUE(serial.lines == expected) << "lines differ from the independent split";

    fed.hangUp();
    serial.loop.runUntil([&] { return !serial.lost.empty() || deadline.passed(); });
    // The loop runs on a while, and no second report may come.
    const testsupport::LoopDeadline settle(300);
    serial.loop.runUntil([&] { return settle.passed(); });
    ASSERT_EQ(serial.lost.size(), 1u);
    if (testsupport::runsUnderWine()) {
        EXPECT_EQ(serial.lost[0], "Connection to COM7 lost . " + messageOf(ERROR_BROKEN_PIPE));
    }
    EXPECT_FALSE(serial.port.Active());
}

TEST(ZylSerialPortOnWindows, AMissingPortCannotBeConnectedWithTheSystemsText)
{
    Serial serial;
    serial.port.Port = TCommPort::spCustom;  // "vcom1": a device nobody made
    try {
        serial.port.Open();
        FAIL() << "opened";
    } catch (const solvane::EZylSerialPortException& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot connect to vcom1 . " + messageOf(ERROR_FILE_NOT_FOUND));
    }
    EXPECT_FALSE(serial.port.Active());
}

}  // namespace
