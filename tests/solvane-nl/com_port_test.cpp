/*
 * Exercises TComPort end to end against a test receiver, so no real device is touched. The fixture
 * builds, in member order, an event loop, a port map, a receiver on kPort, a recording packet
 * component and the port. SetUp points the port at the receiver and turns its open, close, signal
 * and lost-connection events, and each framed packet, into strings the tests compare. Tests drive
 * Open, Close, SetPort, SetSettings and the INI calls, write bytes from the receiver, and turn the
 * loop with runUntil or runFor until the expected packets arrive. On Linux, line() reads the
 * pseudo-terminal's settings back to check what the port set.
 */
#include "solvane-nl/com_port.h"

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "solvane-nl/com_data_packet.h"
#include "tests/solvane-nl/recording_packet.h"
#include "tests/support/test_loop.h"
#include "tests/support/test_receiver.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using solvane_nl::ComPortError;
using solvane_nl::TComDataPacket;
using solvane_nl::TComPort;

// The port of this program: the one the window starts with on Linux; on Windows one of the
// Wine harness's ports, of this program alone.
#ifdef _WIN32
constexpr int kPort = 11;
#else
constexpr int kPort = 1;
#endif

// The Dutch port component as the window creates it (4800 8N1), on the port of a test
// receiver, with a packet component bound to it: on Linux a pseudo-terminal reached through a
// port map that hides the system's own ports, on Windows a COM port of the Wine harness. No
// test touches a real device.
class ComPortTest : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp ends SetUp and skips the test body, so no test runs without fed
        // ports.
        if (!receiver->available())
            GTEST_SKIP() << "no fed COM ports: run under scripts/wine-tests.sh";
        port.SetPort(receiver->portName());
        // The handlers are set before any Open, so a test's first Open shows as "open" in events.
        port.OnAfterOpen = [this] { events.push_back("open"); };
        port.OnAfterClose = [this] { events.push_back("close"); };
        port.OnRxSignal = [this](bool lit) { events.push_back(lit ? "lit" : "dark"); };
        port.OnConnectionLost = [this](const ComPortError& error) { lost.push_back(error.what()); };
        port.BindDataPacket(packet);
        packet.OnPacket = [this](const std::string& text) { packets.push_back(text); };
    }

    // Changes the settings as the Config dialog does: every setting at once.
    template <class Edit>
    void change(Edit edit)
    {
        // Starting from Settings() keeps every field the edit leaves alone; one SetSettings call
        // applies the whole set, and the batch tests count reopens on that.
        solvane_nl::ComPortSettings settings = port.Settings();
        edit(settings);
        port.SetSettings(settings);
    }

    bool receive(std::size_t count)
    {
        // Waits on the packet count, not on bytes, so callers pass the total expected so far; a
        // false result, which callers assert on, means the count was not reached.
        return loop.runUntil([&] { return packets.size() >= count; });
    }

    template <class Action>
    static std::string errorOf(Action action)
    {
        // Only ComPortError is caught and turned into its message; other exceptions pass out, and
        // "no error" makes a comparison with an expected message fail plainly.
        try {
            action();
        } catch (const ComPortError& error) {
            return error.what();
        }
        return "no error";
    }

#ifndef _WIN32
    // Reads the slave's settings anew on each call, so a check after change() sees the line as it
    // is now; the optional is dereferenced without a check.
    termios2 line() const { return *testsupport::openLineSettings(receiver->pty().slavePath()); }
#endif

    testsupport::TestLoop loop;
    testsupport::TestPorts map;
    // Held by pointer so a test can replace the receiver after hanging it up.
    std::unique_ptr<testsupport::TestReceiver> receiver = std::make_unique<testsupport::TestReceiver>(map, kPort);
    solvane_nl_test::RecordingPacket packet;
    // Declared after packet, the port is destroyed before the packet component it is bound to.
    TComPort port{loop, map.directory()};
    std::vector<std::string> events;
    std::vector<std::string> lost;
    std::vector<std::string> packets;
};

#ifndef _WIN32
// The line settings as the pseudo-terminal keeps them, Linux's open failures (a second opener
// is refused on Linux only) and more ports than the one a program has under Wine: Linux's.
// (Windows: solvane_nl_port_windows_tests.)
TEST_F(ComPortTest, OpensWithTheSettingsItIsCreatedWith)
{
    // The created settings put 4800 on the line with one stop bit, no odd or mark/space parity and
    // neither hardware nor software handshake.
    port.Open();
    ASSERT_TRUE(port.Connected());
    EXPECT_EQ(events, std::vector<std::string>{"open"});
    const termios2 t = line();
    EXPECT_EQ(t.c_ospeed, 4800u);
    EXPECT_EQ(t.c_cflag & (CSTOPB | PARODD | CMSPAR | CRTSCTS), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);

    // A second Open and a second Close add no events.
    port.Open();
    EXPECT_EQ(events, std::vector<std::string>{"open"}) << "opening an open port does nothing";
    port.Close();
    port.Close();
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close"}));
    // After Close the receiver's device must have no descriptor of the port left open.
    EXPECT_EQ(testsupport::openDescriptorOf(receiver->pty().slavePath()), -1);
}

TEST_F(ComPortTest, FailedOpenCarriesTheOsErrorNumberAndRaisesNothing)
{
    // A plain file mapped as COM9 can be opened as a path but is not a serial device.
    const std::string notADevice = map.root() + "/GPSclock.ini";
    std::ofstream(notADevice) << "[ComPort]\r\n";
    map.map("COM9", notADevice);
    // This second component holds COM1 open for the whole loop, so the port's own attempt on COM1
    // is refused as in use.
    TComPort first(loop, map.directory());
    first.Open();

    const struct {
        const char* legend;
        std::string portName;
        const char* message;
    } cases[] = {
        {"unknown port", "COM5", "Unable to open com port (win error code: 2)"},
        {"empty port name", "", "Unable to open com port (win error code: 2)"},
        {"name with a path", "../COM1", "Unable to open com port (win error code: 2)"},
        {"not a serial device", "COM9", "Unable to open com port (win error code: 25)"},
        {"in use", "COM1", "Unable to open com port (win error code: 16)"},
    };
    for (const auto& c : cases) {
        port.SetPort(c.portName);
        // Each failure comes back as a ComPortError carrying the OS number, and the port stays
        // closed.
        EXPECT_EQ(errorOf([&] { port.Open(); }), c.message) << c.legend;
        EXPECT_FALSE(port.Connected()) << c.legend;
    }
    // No failed attempt fires OnAfterOpen or OnAfterClose.
    EXPECT_TRUE(events.empty());
}

TEST_F(ComPortTest, RefusedLineSettingsCloseTheDeviceAgain)
{
    // Custom with CustomBaudRate 0 is recorded on the closed port and refused only when Open
    // applies it to the device.
    change([](auto& s) {
        s.baudRate = solvane_nl::BaudRate::Custom;
        s.CustomBaudRate = 0;
    });
    EXPECT_EQ(errorOf([&] { port.Open(); }), "SetCommState function failed (win error code: 22)");
    EXPECT_FALSE(port.Connected());
    // The device that was opened before the settings were refused is closed again, with neither an
    // open nor a close event.
    EXPECT_EQ(testsupport::openDescriptorOf(receiver->pty().slavePath()), -1);
    EXPECT_TRUE(events.empty());
}

TEST_F(ComPortTest, LineSettingsChangeAtOnceOnAnOpenPort)
{
    port.Open();
    // Each change reaches the open line at once, without a reopen.
    change([](auto& s) { s.baudRate = solvane_nl::BaudRate::br19200; });
    EXPECT_EQ(line().c_ospeed, 19200u);
    change([](auto& s) { s.Parity = {solvane_nl::ParityBits::Mark, false, false}; });
    EXPECT_EQ(line().c_cflag & (CMSPAR | PARODD), unsigned(CMSPAR | PARODD));
    change([](auto& s) { s.stopBits = solvane_nl::StopBits::Two; });
    EXPECT_EQ(line().c_cflag & CSTOPB, unsigned(CSTOPB));
    // With CustomBaudRate left as created, Custom puts 9600 on the line.
    change([](auto& s) { s.baudRate = solvane_nl::BaudRate::Custom; });
    EXPECT_EQ(line().c_ospeed, 9600u) << "Custom is CustomBaudRate";
    EXPECT_EQ(events, std::vector<std::string>{"open"}) << "the port stays open";

    // A refused rate on an open port throws but leaves the port open.
    EXPECT_EQ(errorOf([&] { change([](auto& s) { s.CustomBaudRate = 0; }); }),
              "SetCommState function failed (win error code: 22)");
    EXPECT_TRUE(port.Connected());
}

TEST_F(ComPortTest, NewPortNameReopensAnOpenPortAndOnlyRecordsOnAClosedOne)
{
    testsupport::PseudoTerminal second;
    map.map("COM2", second.slavePath());
    // On a closed port SetPort only records the name; it is set back to COM1 so that Open uses the
    // receiver.
    port.SetPort("COM2");
    EXPECT_TRUE(events.empty());
    port.SetPort("COM1");

    port.Open();
    // On an open port a new name closes and reopens the port, and the old device is released.
    port.SetPort("COM2");
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close", "open"}));
    EXPECT_EQ(testsupport::openDescriptorOf(receiver->pty().slavePath()), -1);
    // Bytes on the new device now reach the packet component.
    ASSERT_TRUE(second.write("$GPRMC,2\r\n$G"));
    ASSERT_TRUE(receive(1));
    EXPECT_EQ(packets, std::vector<std::string>{"$GPRMC,2\r\n$G"});
}

TEST_F(ComPortTest, BatchSetsTheLineUpOnceAndReopensOnceForANewPort)
{
    testsupport::PseudoTerminal second;
    map.map("COM2", second.slavePath());
    port.Open();

    // Two line settings in one call change the open line without a reopen.
    change([](auto& s) {
        s.baudRate = solvane_nl::BaudRate::br9600;
        s.stopBits = solvane_nl::StopBits::Two;
    });
    EXPECT_EQ(line().c_ospeed, 9600u);
    EXPECT_EQ(line().c_cflag & CSTOPB, unsigned(CSTOPB));
    EXPECT_EQ(events, std::vector<std::string>{"open"}) << "line settings change on the open port";

    solvane_nl::ComPortSettings chosen = port.Settings();
    chosen.Port = "COM2";
    chosen.baudRate = solvane_nl::BaudRate::br38400;
    // A new port and a new rate in one call give a single close and open, with the new device
    // already at 38400.
    port.SetSettings(chosen);
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close", "open"})) << "one reopen for the batch";
    EXPECT_EQ(testsupport::openLineSettings(second.slavePath())->c_ospeed, 38400u);
}

TEST_F(ComPortTest, FailedReopenLeavesThePortClosedWithEveryChoiceKept)
{
    port.Open();
    solvane_nl::ComPortSettings chosen = port.Settings();
    // COM8 is not in the map, so the reopen fails after the close.
    chosen.Port = "COM8";
    chosen.baudRate = solvane_nl::BaudRate::br9600;
    chosen.dataBits = solvane_nl::DataBits::Seven;
    EXPECT_EQ(errorOf([&] { port.SetSettings(chosen); }), "Unable to open com port (win error code: 2)");
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close"}));
    // Every choice of the failed batch is kept, and the next Open uses them, as the 9600 on the
    // line shows.
    EXPECT_EQ(port.Settings().Port, "COM8");
    EXPECT_EQ(port.Settings().baudRate, solvane_nl::BaudRate::br9600);
    EXPECT_EQ(port.Settings().dataBits, solvane_nl::DataBits::Seven);

    port.SetPort("COM1");
    port.Open();
    EXPECT_EQ(line().c_ospeed, 9600u);
    change([](auto& s) { s.baudRate = solvane_nl::BaudRate::br19200; });
    EXPECT_EQ(line().c_ospeed, 19200u) << "the failed batch is over: changes apply at once";
}

TEST_F(ComPortTest, SettingsFileLoadsAsOneBatchAndStoresWhatIsHeld)
{
    testsupport::PseudoTerminal second;
    map.map("COM2", second.slavePath());
    const std::string path = map.root() + "/GPSclock.ini";
    // Port, rate and stop bits sit in one section; LoadFromIni applies them as one batch, giving
    // one close and one open.
    std::ofstream(path) << "[ComPort]\r\nPort=COM2\r\nBaudRate=9600\r\nStopBits=2\r\n";
    port.Open();
    port.LoadFromIni(path);
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close", "open"}));
    const termios2 t = *testsupport::openLineSettings(second.slavePath());
    EXPECT_EQ(t.c_ospeed, 9600u);
    EXPECT_EQ(t.c_cflag & CSTOPB, unsigned(CSTOPB));

    const std::string stored = map.root() + "/stored.ini";
    // StoreToIni writes the settings the port holds, including those loaded from the file.
    port.StoreToIni(stored);
    std::ifstream file(stored);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("Port=COM2"), std::string::npos) << text;
    EXPECT_NE(text.find("BaudRate=9600"), std::string::npos) << text;
}
#endif

TEST_F(ComPortTest, HandsReceivedBytesToThePacketWithoutNulBytes)
{
    port.Open();
    // Worked example: the 24 bytes hold two NULs, so 22 reach the packet component; "xx" before
    // $GPRMC belongs to no packet, and the packet ends with the $G of $GPGGA.
    ASSERT_TRUE(receiver->write("xx$GPRMC,1\0\0,2\r\n$GPGGA\r\n"s));
    ASSERT_TRUE(receive(1));
    EXPECT_EQ(packets, std::vector<std::string>{"$GPRMC,1,2\r\n$G"});
    EXPECT_TRUE(loop.runUntil([&] { return packet.received.size() == 22; }));
    EXPECT_EQ(packet.received, "xx$GPRMC,1,2\r\n$GPGGA\r\n");

    // With DiscardNull off, a NUL stays in the data and in the packet.
    change([](auto& s) { s.DiscardNull = false; });
    ASSERT_TRUE(receiver->write("$GPRMC,\0\r\n$G"s));
    ASSERT_TRUE(receive(2));
    EXPECT_EQ(packets[1], "$GPRMC,\0\r\n$G"s);
}

TEST_F(ComPortTest, SignalIsLitWhileBytesWaitAndDarkOnceReadOut)
{
    port.Open();
    for (int sentence = 0; sentence < 3; ++sentence) {
        ASSERT_TRUE(receiver->write("$GPRMC,1\r\n$G"));
        ASSERT_TRUE(receive(sentence + 1));
    }
    loop.runUntil([&] { return !port.RxSignal(); });
    EXPECT_FALSE(port.RxSignal());
    // events[0] is the "open"; the rest must alternate starting with "lit", with at least one lit
    // and one dark.
    std::vector<std::string> signal(events.begin() + 1, events.end());
    ASSERT_GE(signal.size(), 2u);
    for (std::size_t i = 0; i < signal.size(); ++i)
        EXPECT_EQ(signal[i], i % 2 == 0 ? "lit" : "dark") << i;

    // Close turns the signal dark even with bytes just sent.
    ASSERT_TRUE(receiver->write("$GP"));
    loop.runFor(50ms);
    port.Close();
    EXPECT_FALSE(port.RxSignal());
}

TEST_F(ComPortTest, ChunksStayWithinTheInputQueueSizeAndPendingTextBounded)
{
    auto lastTurn = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longestTurnGap{};
    // Records the longest time between two loop turns while the burst is read.
    loop.onTurn = [&] {
        const auto now = std::chrono::steady_clock::now();
        longestTurnGap = std::max(longestTurnGap, now - lastTurn);
        lastTurn = now;
    };
    port.Open();
    // A packet begun and never ended, then a megabyte without a stop text, as fast as the
    // pseudo-terminal takes it.
    const std::string burst = "$GPRMC," + std::string(1 << 20, 'x');
    // The megabyte is written on its own thread so the loop can read while it is being sent.
    std::thread sender([&] { EXPECT_TRUE(receiver->write(burst)); });
    EXPECT_TRUE(loop.runUntil([&] { return packet.received.size() == burst.size(); }, 60s));
    sender.join();
    // Chunks of at most 1024 bytes and under 2048 pending characters mean the 1048583 bytes are
    // never held at once; with no $G after the start, no packet is framed.
    EXPECT_LE(packet.largestChunk, 1024u);
    EXPECT_LT(packet.largestPending, 2048u);
    EXPECT_TRUE(packets.empty());
    const auto longestGap = std::chrono::duration_cast<std::chrono::milliseconds>(longestTurnGap).count();
    EXPECT_LT(longestGap, 1000) << "the event loop went " << longestGap << " ms without a turn";
}

#ifndef _WIN32
// On Windows a COM port of the harness serves no more once it has hung up: there, one report
// of a vanished line is solvane_nl_port_windows_tests' last test.
TEST_F(ComPortTest, VanishedLineClosesThePortReportsOnceAndOpensAgain)
{
    port.Open();
    // hangUp makes the port's reads fail, and the port must report this through OnConnectionLost.
    receiver->hangUp();
    ASSERT_TRUE(loop.runUntil([&] { return !lost.empty(); }));

    timespec before {};
    timespec after {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    loop.runFor(500ms);
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    const double cpuSeconds = double(after.tv_sec - before.tv_sec) + double(after.tv_nsec - before.tv_nsec) / 1e9;

    // Exactly one report carrying the read's error, and the port is closed with its close event.
    EXPECT_EQ(lost, std::vector<std::string>{"ReadFile function failed (win error code: 5)"});
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close"}));
    EXPECT_FALSE(port.Connected());
    EXPECT_LT(cpuSeconds, 0.25) << "no busy loop on a hung-up line";

    // A new receiver on the same port number can be opened by the same component.
    receiver = std::make_unique<testsupport::TestReceiver>(map, kPort);
    port.Open();
    ASSERT_TRUE(receiver->write("$GPRMC,again\r\n$G"));
    ASSERT_TRUE(receive(1));
    EXPECT_EQ(packets, std::vector<std::string>{"$GPRMC,again\r\n$G"});
}
#endif

TEST_F(ComPortTest, FailingPacketHandlerDoesNotStopTheData)
{
    // The handler throws on the first packet; later packets must still come.
    packet.OnPacket = [&](const std::string& text) {
        packets.push_back(text);
        if (packets.size() == 1)
            throw std::runtime_error("'2094/13/23 99:61:62.0' is not a valid date and time");
    };
    port.Open();
    // One chunk, two packets: the second comes at once, not with the next chunk.
    ASSERT_TRUE(receiver->write("$GPRMC,1\r\n$GPRMC,2\r\n$GPGGA\r\n$GPRMC,3\r\n$G"));
    // The $G that ends the first packet begins $GPRMC,2, so the second packet is $GPRMC,3 ending
    // with the final $G; runFor then shows that no third one comes.
    ASSERT_TRUE(receive(2));
    loop.runFor(50ms);
    EXPECT_EQ(packets, (std::vector<std::string>{"$GPRMC,1\r\n$G", "$GPRMC,3\r\n$G"}));
}

TEST_F(ComPortTest, NestedEventLoopInThePacketHandlerKeepsThePacketsInOrder)
{
    int depth = 0;
    int deepest = 0;
    // On the first packet the handler writes more data and turns the loop inside itself.
    packet.OnPacket = [&](const std::string& text) {
        ++depth;
        deepest = std::max(deepest, depth);
        packets.push_back(text);
        if (packets.size() == 1) {  // a modal box inside the handler, while more data comes in
            EXPECT_TRUE(receiver->write("$GPRMC,3\r\n$GPGGA\r\n"));
            loop.runFor(100ms);
        }
        --depth;
    };
    port.Open();
    // $GPGGA between sentences gives each packet its closing $G, so the two writes hold three
    // packets.
    ASSERT_TRUE(receiver->write("$GPRMC,1\r\n$GPGGA\r\n$GPRMC,2\r\n$GPGGA\r\n"));
    ASSERT_TRUE(receive(3));
    EXPECT_EQ(packets, (std::vector<std::string>{"$GPRMC,1\r\n$G", "$GPRMC,2\r\n$G", "$GPRMC,3\r\n$G"}));
    EXPECT_EQ(deepest, 1) << "the handler is not entered again";
}

TEST_F(ComPortTest, PacketHandlerMayDestroyThePort)
{
    // A second component is owned here so the handler can reset it while it is delivering.
    auto owned = std::make_unique<TComPort>(loop, map.directory());
    owned->SetPort(receiver->portName());
    port.Close();
    owned->BindDataPacket(packet);
    // The first packet destroys the component while the chunk still holds bytes of a second
    // packet.
    packet.OnPacket = [&](const std::string&) { owned.reset(); };
    owned->Open();
    ASSERT_TRUE(receiver->write("$GPRMC,1\r\n$GPRMC,2\r\n$G"));
    EXPECT_TRUE(loop.runUntil([&] { return owned == nullptr; }));
    // The loop runs on after the reset, so any later use of the destroyed port happens within the
    // test.
    loop.runFor(50ms);
}

#ifndef _WIN32
// Linux's port map (Windows' registry list: windows_serial_tests).
TEST_F(ComPortTest, RegisteredPortsAreSortedWithoutRegardToCase)
{
    // COM1 comes from the receiver, and COM4, pointing at a missing path, is left out; the rest
    // sort without regard to case, so COM10 comes before COM2 and com3 comes last.
    map.map("COM10", "/dev/null");
    map.map("com3", "/dev/null");
    map.map("CNCA0", "/dev/null");
    map.map("COM2", "/dev/null");
    map.map("COM4", map.root() + "/unplugged");
    EXPECT_EQ(port.RegisteredPorts(), (std::vector<std::string>{"CNCA0", "COM1", "COM10", "COM2", "com3"}));

    // A port map folder that cannot be read (here: a link to itself) is an error, not an
    // empty list.
    map.makeUnreadable();
    // An unreadable map is reported as a ComPortError rather than as an empty list.
    EXPECT_EQ(errorOf([&] { port.RegisteredPorts(); }), "Registry error (win error code: 40)");
}
#endif

}  // namespace
