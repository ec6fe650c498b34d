#include "solvane/zyl_serial_port.h"

#include <gtest/gtest.h>

#include <time.h>

#include <fstream>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_loop.h"
#include "tests/support/test_receiver.h"

namespace {

using namespace std::chrono_literals;
using solvane::EZylSerialPortException;
using solvane::TCommPort;
using solvane::TZylSerialPort;

// The port of this program. On Windows one of the Wine harness's ports, of this program alone.
#ifdef _WIN32
constexpr int kPort = 10;
#else
constexpr int kPort = 7;
#endif

// The English component on the port of a test receiver: on Linux a pseudo-terminal reached
// through a port map that hides the system's own ports, on Windows a COM port of the Wine
// harness. No test touches a real device.
class ZylSerialPortTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!receiver->available())
            GTEST_SKIP() << "no fed COM ports: run under scripts/wine-tests.sh";
        port.Port = TCommPort(kPort);
        port.OnReceive = [this](TZylSerialPort& sender, const std::string& buffer) {
            EXPECT_TRUE(buffer.empty());
            lines.push_back(sender.ReadStringLine());
        };
        port.OnConnectionLost = [this](TZylSerialPort&, const EZylSerialPortException& error) {
            lost.push_back(error.what());
        };
    }

    bool receive(std::size_t count)
    {
        return loop.runUntil([&] { return lines.size() >= count; });
    }

    static std::string openError(TZylSerialPort& component)
    {
        try {
            component.Open();
        } catch (const EZylSerialPortException& error) {
            return error.what();
        }
        return "opened";
    }

    testsupport::TestLoop loop;
    testsupport::TestPorts map;
    std::unique_ptr<testsupport::TestReceiver> receiver = std::make_unique<testsupport::TestReceiver>(map, kPort);
    TZylSerialPort port{loop, map.directory()};
    std::vector<std::string> lines;
    std::vector<std::string> lost;
};

#ifndef _WIN32
// The line settings as the pseudo-terminal keeps them (Windows: solvane_serial_windows_tests).
TEST_F(ZylSerialPortTest, OpensWithTheLineSettingsWrittenToIt)
{
    port.BaudRate = solvane::TBaudRate::br4800;
    port.DataWidth = solvane::TDataWidth::dw7Bits;
    port.StopBits = solvane::TStopBits::sb2Bits;
    port.Parity = solvane::TParity::pbSpace;
    port.EnableDTROnOpen = false;
    port.EnableRTSOnOpen = false;
    port.Open();
    ASSERT_TRUE(port.Active());

    const termios2 t = *testsupport::openLineSettings(receiver->pty().slavePath());
    EXPECT_EQ(t.c_ospeed, 4800u);
    // A pseudo-terminal forces 8 data bits and clears the parity enable; what it keeps shows
    // space parity and two stop bits.
    EXPECT_EQ(t.c_cflag & (CMSPAR | PARODD | CSTOPB), unsigned(CMSPAR | CSTOPB));
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
}

TEST_F(ZylSerialPortTest, CustomRateOpensAtTheComponentsCustomValue)
{
    port.BaudRate = solvane::IntToBaudRate(4801);
    port.Open();
    EXPECT_EQ(testsupport::openLineSettings(receiver->pty().slavePath())->c_ospeed, 9600u);
}
#endif

TEST_F(ZylSerialPortTest, RaisesOneEventPerLineAndKeepsTheTailForTheNext)
{
    int secondReads = 0;
    port.OnReceive = [&](TZylSerialPort& sender, const std::string&) {
        lines.push_back(sender.ReadStringLine());
        secondReads += !sender.ReadStringLine().empty();
    };
    port.Open();
    ASSERT_TRUE(receiver->write("$GPRMC,1\r\n\r\n$GPGGA,2\r\n$GPR"));
    ASSERT_TRUE(receive(3));
    loop.runFor(50ms);
    EXPECT_EQ(lines, (std::vector<std::string>{"$GPRMC,1", "", "$GPGGA,2"}));

    ASSERT_TRUE(receiver->write("MC,3\r\n"));
    ASSERT_TRUE(receive(4));
    EXPECT_EQ(lines.back(), "$GPRMC,3");
    EXPECT_EQ(secondReads, 0) << "a line is given once";
    EXPECT_EQ(port.ReadStringLine(), "") << "outside the handler there is no line";
}

TEST_F(ZylSerialPortTest, LoneLineFeedsNeverEndALineButEveryThousandCharactersGiveAnEmptyOne)
{
    port.Open();
    std::string lfOnly;
    while (lfOnly.size() < 2500)
        lfOnly += "$GPRMC,120000\n";
    lfOnly.resize(2500);
    ASSERT_TRUE(receiver->write(lfOnly + "\r\n"));
    ASSERT_TRUE(receive(3));
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], lfOnly.substr(2000)) << "the run after the last cut is a line of its own";
}

TEST_F(ZylSerialPortTest, StallMidLineLeavesTheEventLoopRunningAndTheLineWhole)
{
    port.Open();
    ASSERT_TRUE(receiver->write("$GPRMC,12"));
    int turns = 0;
    loop.onTurn = [&] { ++turns; };
    loop.runFor(300ms);
    // A read that waited for the line's end would hold the loop in one turn; a few turns show
    // it going round without making the count depend on how busy the machine is. (The Win32
    // loop wakes only for something to do: there, runFor's own timer coming through shows it.)
#ifdef _WIN32
    EXPECT_GE(turns, 2) << "the window's events keep being handled";
#else
    EXPECT_GE(turns, 3) << "the window's events keep being handled";
#endif
    EXPECT_TRUE(lines.empty());

    ASSERT_TRUE(receiver->write("3456\r\n$GPGGA\r\n"));
    ASSERT_TRUE(receive(2));
    EXPECT_EQ(lines, (std::vector<std::string>{"$GPRMC,123456", "$GPGGA"}));
}

#ifndef _WIN32
// Linux's failures, through entries of the port map; a second opener is refused on Linux
// only. (Windows: a missing port in solvane_serial_windows_tests.)
TEST_F(ZylSerialPortTest, FailedOpenNamesTheDeviceAndTheSystemsMessage)
{
    const std::string notADevice = map.root() + "/GPSdata.ini";
    std::ofstream(notADevice) << "[Port]\r\n";
    map.map("COM9", notADevice);
    map.map("COM12", map.root() + "/unplugged");

    TZylSerialPort other(loop, map.directory());
    port.Open();
    const struct {
        const char* legend;
        TCommPort port;
        const char* message;
    } cases[] = {
        {"unknown COM port", TCommPort(8), "Cannot connect to COM8 . No such file or directory"},
        {"custom port", TCommPort::spCustom, "Cannot connect to vcom1 . No such file or directory"},
        {"dangling port map entry", TCommPort(12), "Cannot connect to COM12 . No such file or directory"},
        {"not a serial device", TCommPort(9), "Cannot connect to COM9 . Not a serial device"},
        {"in use by another opener", TCommPort(7), "Cannot connect to COM7 . Device or resource busy"},
    };
    for (const auto& c : cases) {
        other.Port = c.port;
        EXPECT_EQ(openError(other), c.message) << c.legend;
        EXPECT_FALSE(other.Active()) << c.legend;
    }
}
#endif

TEST_F(ZylSerialPortTest, NoPortOpensNothingAndReportsNothing)
{
    port.Port = TCommPort::spNone;
    EXPECT_EQ(openError(port), "opened");
    EXPECT_FALSE(port.Active());
    port.Close();
    port.Close();
#ifndef _WIN32
    EXPECT_EQ(testsupport::openDescriptorOf(receiver->pty().slavePath()), -1);
#endif
}

TEST_F(ZylSerialPortTest, CloseStopsTheEventsAndForgetsTheLineBegun)
{
    port.Open();
    ASSERT_TRUE(receiver->write("$GPRMC,1"));
    loop.runFor(50ms);
    port.Close();
#ifndef _WIN32
    EXPECT_EQ(testsupport::openDescriptorOf(receiver->pty().slavePath()), -1);
#endif
    ASSERT_TRUE(receiver->write("\r\n"));
    loop.runFor(50ms);
    EXPECT_TRUE(lines.empty());

    port.Open();
    ASSERT_TRUE(receiver->write("$GPGGA\r\n"));
    ASSERT_TRUE(receive(1));
    EXPECT_EQ(lines, std::vector<std::string>{"$GPGGA"});
}

#ifndef _WIN32
// On Windows a COM port of the harness serves no more once it has hung up: there, one report
// of a vanished line is solvane_serial_windows_tests' last test.
TEST_F(ZylSerialPortTest, VanishedLineIsReportedOnceWithoutSpinningAndThePortOpensAgain)
{
    port.Open();
    receiver->hangUp();
    ASSERT_TRUE(loop.runUntil([&] { return !lost.empty(); }));

    timespec before {};
    timespec after {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    loop.runFor(500ms);
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    const double cpuSeconds = double(after.tv_sec - before.tv_sec) + double(after.tv_nsec - before.tv_nsec) / 1e9;

    EXPECT_EQ(lost, std::vector<std::string>{"Connection to COM7 lost . Input/output error"});
    EXPECT_FALSE(port.Active());
    EXPECT_EQ(testsupport::openDescriptorOf(receiver->pty().slavePath()), -1) << "the device is released";
    EXPECT_LT(cpuSeconds, 0.25) << "no busy loop on a hung-up line";

    receiver = std::make_unique<testsupport::TestReceiver>(map, kPort);
    port.Open();
    ASSERT_TRUE(receiver->write("$GPRMC,again\r\n"));
    ASSERT_TRUE(receive(1));
    EXPECT_EQ(lines, std::vector<std::string>{"$GPRMC,again"});
    EXPECT_EQ(lost.size(), 1u);
}
#endif

TEST_F(ZylSerialPortTest, FailingHandlerCostsItsOwnLineOnly)
{
    port.OnReceive = [&](TZylSerialPort& sender, const std::string&) {
        lines.push_back(sender.ReadStringLine());
        if (lines.size() == 1)
            throw std::runtime_error("'2094/13/23 99:61:62.0' is not a valid date and time");
    };
    port.Open();
    ASSERT_TRUE(receiver->write("first\r\nsecond\r\n"));
    ASSERT_TRUE(receive(2));
    ASSERT_TRUE(receiver->write("third\r\n"));
    ASSERT_TRUE(receive(3));
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(ZylSerialPortTest, NestedEventLoopInTheHandlerKeepsTheLinesInOrder)
{
    int depth = 0;
    int deepest = 0;
    port.OnReceive = [&](TZylSerialPort& sender, const std::string&) {
        ++depth;
        deepest = std::max(deepest, depth);
        lines.push_back(sender.ReadStringLine());
        if (lines.size() == 1) {  // a modal box inside the handler, while more lines come in
            EXPECT_TRUE(receiver->write("three\r\nfour\r\n"));
            loop.runFor(100ms);
        }
        --depth;
    };
    port.Open();
    ASSERT_TRUE(receiver->write("one\r\ntwo\r\n"));
    ASSERT_TRUE(receive(4));
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(deepest, 1) << "the handler is not entered again";
}

TEST_F(ZylSerialPortTest, HandlerMayCloseOrDestroyTheComponent)
{
    port.OnReceive = [&](TZylSerialPort& sender, const std::string&) {
        lines.push_back(sender.ReadStringLine());
        sender.Close();
    };
    port.Open();
    ASSERT_TRUE(receiver->write("one\r\ntwo\r\nthree\r\n"));
    ASSERT_TRUE(receive(1));
    loop.runFor(50ms);
    EXPECT_EQ(lines, std::vector<std::string>{"one"}) << "lines after the close are dropped";

    auto owned = std::make_unique<TZylSerialPort>(loop, map.directory());
    owned->Port = TCommPort(kPort);
    owned->OnReceive = [&](TZylSerialPort&, const std::string&) { owned.reset(); };
    owned->Open();
    ASSERT_TRUE(receiver->write("a\r\nb\r\n"));
    EXPECT_TRUE(loop.runUntil([&] { return owned == nullptr; }));
    loop.runFor(50ms);
}

#ifndef _WIN32
// Linux's port map (Windows' registry list: windows_serial_tests).
TEST_F(ZylSerialPortTest, ExistingPortsAreTheComNamesOfThePortMapPlusTheCustomBit)
{
    map.map("COM10", "/dev/null");
    map.map("COM3", "/dev/null");
    map.map("CNCA0", "/dev/null");
    map.map("COM4", map.root() + "/unplugged");
    const solvane::TCommPortSet ports = port.GetExistingCommPorts();
    solvane::TCommPortSet expected;
    expected.set(3).set(7).set(10).set(255);
    EXPECT_EQ(ports, expected);

    map.makeUnreadable();
    EXPECT_TRUE(port.GetExistingCommPorts().none());
}
#endif

}  // namespace
