// The serial line on Windows, on COM ports that the Wine harness feeds from pseudo-terminals
// (tests/support/wine_port.h): opening, settings, reading through the overlapped read's
// event, failures with the system's codes, a line that vanishes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/os/serial_line.h"
#include "platform/os/serial_waitable_windows.h"
#include "platform/os/wide_text_windows.h"
#include "tests/support/loop_deadline_windows.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wine_port.h"

namespace {

using platform::LineParity;
using platform::LineSettings;
using platform::LineStopBits;
using platform::SerialError;
using platform::SerialLine;
using testsupport::WinePort;

// What a line gives: its bytes until `count` have come, it vanished, or nothing came for 10 s.
struct Received {
    std::string bytes;
    int vanished = 0;       // Vanished results seen
    int vanishedError = 0;  // the code of the first
};

Received receive(SerialLine& line, std::size_t count, bool untilVanished = false)
{
    Received received;
    char buffer[700];  // less than one read takes, so that a completed read is handed out in parts
    while (untilVanished ? received.vanished == 0 : received.bytes.size() < count) {
        if (::WaitForSingleObject(line.waitable().event, 10000) != WAIT_OBJECT_0)
            break;
        const SerialLine::ReadResult result = line.read(buffer, sizeof buffer);
        if (result.status == SerialLine::ReadStatus::Vanished) {
            if (received.vanished++ == 0)
                received.vanishedError = result.osError;
        }
        received.bytes.append(buffer, result.count);
    }
    return received;
}

// Every byte value, NUL and the line ends included, a few times over.
std::string everyByte(bool withoutFlowCharacters)
{
    std::string bytes;
    for (int round = 0; round < 8; ++round)
        for (int value = 0; value < 256; ++value)
            if (!withoutFlowCharacters || (value != 0x11 && value != 0x13))
                bytes += static_cast<char>(value);
    return bytes;
}

class FedPort : public testing::Test {
protected:
    void SetUp() override
    {
        if (!port.mapped())
            GTEST_SKIP() << "no fed COM ports: run under scripts/wine-tests.sh";
    }

    WinePort& port = WinePort::of(5);
};

struct SettingsCase {
    const char* name;
    LineSettings settings;
};

LineSettings make(std::uint32_t baud, int dataBits, LineParity parity, LineStopBits stopBits)
{
    LineSettings settings;
    settings.baudRate = baud;
    settings.dataBits = dataBits;
    settings.parity = parity;
    settings.stopBits = stopBits;
    return settings;
}

TEST_F(FedPort, OpensWithEachSettingAndReadsEveryByteInOrder)
{
    LineSettings flow = make(115200, 8, LineParity::None, LineStopBits::One);
    flow.rtsCtsFlow = true;
    LineSettings xonXoff = make(921600, 8, LineParity::Mark, LineStopBits::One);
    xonXoff.xonXoffInput = xonXoff.xonXoffOutput = true;
    xonXoff.dtr = xonXoff.rts = false;
    LineSettings odd = make(19200, 8, LineParity::Odd, LineStopBits::Two);
    odd.checkParity = true;
    const SettingsCase cases[] = {
        {"4800 8N1, the receivers' rate", make(4800, 8, LineParity::None, LineStopBits::One)},
        {"9600 7E2", make(9600, 7, LineParity::Even, LineStopBits::Two)},
        {"19200 8O2, parity checked", odd},
        {"57600 8S1", make(57600, 8, LineParity::Space, LineStopBits::One)},
        {"115200 8N1, RTS/CTS", flow},
        {"921600 8M1, XON/XOFF, DTR and RTS off", xonXoff},
        {"a rate of no standard, 31250", make(31250, 8, LineParity::None, LineStopBits::One)},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        SerialLine line;
        ASSERT_NO_THROW(line.open(port.devicePath(), c.settings));
        const std::string sent = everyByte(c.settings.xonXoffOutput);
        ASSERT_TRUE(port.write(sent));
        const Received received = receive(line, sent.size());
        EXPECT_EQ(received.vanished, 0);
        EXPECT_TRUE(received.bytes == sent) << received.bytes.size() << " of " << sent.size() << " bytes, or others";
    }
}

TEST_F(FedPort, SettingUpAnOpenLineAnewKeepsTheBytesReceived)
{
    SerialLine line;
    line.open(port.devicePath(), make(4800, 8, LineParity::None, LineStopBits::One));
    ASSERT_TRUE(port.write("$GPRMC,first half"));
    const Received first = receive(line, 17);
    line.configure(make(9600, 7, LineParity::Even, LineStopBits::One));
    ASSERT_TRUE(port.write(",second half\r\n"));
    const Received second = receive(line, 14);
    EXPECT_EQ(first.bytes + second.bytes, "$GPRMC,first half,second half\r\n");
}

TEST_F(FedPort, BytesWaitingCountsWhatAReadHandsOut)
{
    SerialLine line;
    line.open(port.devicePath(), LineSettings{});
    EXPECT_EQ(line.bytesWaiting(), 0u);
    ASSERT_TRUE(port.write("0123456789"));
    std::string got;
    char buffer[3];
    while (got.size() < 10 && ::WaitForSingleObject(line.waitable().event, 10000) == WAIT_OBJECT_0) {
        const std::size_t waiting = line.bytesWaiting();
        const SerialLine::ReadResult result = line.read(buffer, sizeof buffer);
        ASSERT_EQ(result.status, SerialLine::ReadStatus::Data) << "the event was signalled with nothing to read";
        EXPECT_GE(waiting, result.count);
        got.append(buffer, result.count);
    }
    EXPECT_EQ(got, "0123456789");
    EXPECT_EQ(line.bytesWaiting(), 0u);
}

TEST_F(FedPort, TheDriverRefusingTheSettingsClosesTheLine)
{
    SerialLine line;
    try {
        line.open(port.devicePath(), make(0, 8, LineParity::None, LineStopBits::One));
        FAIL() << "rate 0 was taken";
    } catch (const SerialError& error) {
        EXPECT_EQ(error.stage(), SerialError::Stage::Configure);
        EXPECT_EQ(error.osError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_FALSE(line.isOpen());
    // The port is free again.
    EXPECT_NO_THROW(line.open(port.devicePath(), LineSettings{}));
}

// A device name nobody made, a port mapped to a device that is not there, and a plain file:
// each open fails with the system's code and its text, and leaves the line closed.
TEST(SerialLineOpen, FailuresCarryTheSystemsCodeAndText)
{
    testsupport::TempFolder folder;
    const std::string file = folder.path() + "\\not a port.txt";
    const HANDLE made = ::CreateFileW(platform::wideFromUtf8(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    ::CloseHandle(made);

    struct Case {
        std::string path;
        int code;  // 0: any code but 0
    };
    const Case cases[] = {
        {"\\\\.\\vcom1", ERROR_FILE_NOT_FOUND},  // no such device
        {"\\\\.\\COM" + std::to_string(testsupport::kMissingWinePort), 0},  // its device is gone (Wine: 1)
        {file, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SerialLine line;
        try {
            line.open(c.path, LineSettings{});
            ADD_FAILURE() << "opened";
        } catch (const SerialError& error) {
            EXPECT_EQ(error.stage(), SerialError::Stage::Open);
            if (c.code != 0) {
                EXPECT_EQ(error.osError(), c.code);
            } else {
                EXPECT_NE(error.osError(), 0);
            }
            EXPECT_EQ(error.osMessage(), platform::osErrorMessage(error.osError()));
        }
        EXPECT_FALSE(line.isOpen());
    }
}

TEST(SerialLineVanishing, IsReportedWithTheSystemsCodeAndStaysSo)
{
    WinePort& port = WinePort::of(6);
    if (!port.mapped())
        GTEST_SKIP() << "no fed COM ports: run under scripts/wine-tests.sh";
    SerialLine line;
    line.open(port.devicePath(), LineSettings{});
    ASSERT_TRUE(port.write("last words"));
    const Received before = receive(line, 10);  // the pseudo-terminal's end drops what is in transit
    EXPECT_EQ(before.bytes, "last words");
    port.hangUp();

    const Received received = receive(line, 0, true);
    EXPECT_EQ(received.bytes, "");
    ASSERT_EQ(received.vanished, 1);
    EXPECT_NE(received.vanishedError, 0);
    if (testsupport::runsUnderWine()) {
        EXPECT_EQ(received.vanishedError, ERROR_BROKEN_PIPE);
    }
    // The event stays signalled and each read tells the same until the reader closes the line.
    EXPECT_EQ(::WaitForSingleObject(line.waitable().event, 0), WAIT_OBJECT_0);
    char byte;
    const SerialLine::ReadResult again = line.read(&byte, 1);
    EXPECT_EQ(again.status, SerialLine::ReadStatus::Vanished);
    EXPECT_EQ(again.osError, received.vanishedError);
    line.close();
    EXPECT_FALSE(line.isOpen());
}

}  // namespace
