// What a serial line promises (platform/os/serial_line.h), one source for every system: on
// Linux on pseudo-terminals, on Windows on the COM ports that scripts/wine-tests.sh feeds.
// What the systems do each their own way comes from serial_line_fixture.h; what only one
// system can show is in serial_line_linux_test.cpp.
#include "platform/os/serial_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/os/serial_line_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_receiver.h"

namespace {

using namespace std::chrono_literals;
using platform::LineParity;
using platform::LineSettings;
using platform::LineStopBits;
using platform::SerialError;
using platform::SerialLine;
using serialtest::waitForInput;

// What a line gives: its bytes until `count` have come, it vanished, or nothing came for 10 s.
struct Received {
    std::string bytes;
    int vanished = 0;       // Vanished results seen
    int vanishedError = 0;  // the error number of the first
};

Received receive(SerialLine& line, std::size_t count, bool untilVanished = false)
{
    Received received;
    char buffer[700];  // less than one read of the Windows line takes: it hands a read out in parts
    while (untilVanished ? received.vanished == 0 : received.bytes.size() < count) {
        if (!waitForInput(line, 10s))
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

LineSettings make(std::uint32_t baud, int dataBits, LineParity parity, LineStopBits stopBits)
{
    LineSettings settings;
    settings.baudRate = baud;
    settings.dataBits = dataBits;
    settings.parity = parity;
    settings.stopBits = stopBits;
    return settings;
}

// The error that the call fails with; a failure of the test when it succeeds.
template <class Call>
SerialError failureOf(Call call)
{
    try {
        call();
    } catch (const SerialError& error) {
        return error;
    }
    ADD_FAILURE() << "the call succeeded";
    return SerialError(SerialError::Stage::Read, 0, "");
}

SerialError openError(SerialLine& line, const std::string& path, const LineSettings& settings = {})
{
    return failureOf([&] { line.open(path, settings); });
}

// A line on the port of a test receiver.
class SerialLineContract : public testing::Test {
protected:
    void SetUp() override
    {
        if (!receiver.available())
            GTEST_SKIP() << "no fed COM ports: run under scripts/wine-tests.sh";
    }

    testsupport::TestPorts ports;
    testsupport::TestReceiver receiver{ports, serialtest::kPort};
    const std::string path = serialtest::devicePath(ports, receiver);
};

TEST_F(SerialLineContract, OpensWithEachSettingAndPassesEveryByteUnchangedInOrder)
{
    LineSettings flow = make(115200, 8, LineParity::None, LineStopBits::One);
    flow.rtsCtsFlow = true;
    LineSettings xonXoff = make(921600, 8, LineParity::Mark, LineStopBits::One);
    xonXoff.xonXoffInput = xonXoff.xonXoffOutput = true;
    xonXoff.dtr = xonXoff.rts = false;
    LineSettings mark = make(4800, 7, LineParity::Mark, LineStopBits::Two);
    mark.dtr = mark.rts = false;  // a pseudo-terminal has no modem lines: that is no failure
    LineSettings odd = make(19200, 8, LineParity::Odd, LineStopBits::Two);
    odd.checkParity = true;
    const struct {
        const char* legend;
        LineSettings settings;
    } cases[] = {
        {"4800 8N1, the receivers' rate", make(4800, 8, LineParity::None, LineStopBits::One)},
        {"4800 7M2, DTR and RTS off", mark},
        {"9600 7E2", make(9600, 7, LineParity::Even, LineStopBits::Two)},
        {"19200 8O2, parity checked", odd},
        {"57600 8S1", make(57600, 8, LineParity::Space, LineStopBits::One)},
        {"115200 8N1, RTS/CTS", flow},
        {"921600 8M1, XON/XOFF, DTR and RTS off", xonXoff},
        {"a rate of no standard, 31250", make(31250, 8, LineParity::None, LineStopBits::One)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        SerialLine line;
        ASSERT_NO_THROW(line.open(path, c.settings));
        // With XON/XOFF on output the two flow characters are the driver's, not data.
        const std::string sent = everyByte(c.settings.xonXoffOutput);
        ASSERT_TRUE(receiver.write(sent));
        const Received received = receive(line, sent.size());
        EXPECT_EQ(received.vanished, 0);
        EXPECT_TRUE(received.bytes == sent) << received.bytes.size() << " of " << sent.size() << " bytes, or others";
    }
}

TEST_F(SerialLineContract, ThrowsAwayBytesThatWaitedFromBeforeTheOpen)
{
    ASSERT_TRUE(serialtest::leaveWaiting(path, receiver, "stale tail of a sentence"));
    SerialLine line;
    line.open(path, {});
    ASSERT_TRUE(receiver.write("$GPRMC,new"));
    EXPECT_EQ(receive(line, 10).bytes, "$GPRMC,new");
}

TEST_F(SerialLineContract, SettingUpAnOpenLineAnewKeepsTheBytesReceived)
{
    SerialLine line;
    line.open(path, make(4800, 8, LineParity::None, LineStopBits::One));
    ASSERT_TRUE(receiver.write("$GPRMC,first half"));
    ASSERT_TRUE(waitForInput(line, 10s));  // received, not yet read
    line.configure(make(9600, 7, LineParity::Even, LineStopBits::One));
    ASSERT_TRUE(receiver.write(",second half\r\n"));
    EXPECT_EQ(receive(line, 31).bytes, "$GPRMC,first half,second half\r\n");
}

// The waitable tells of input exactly when a read has something to hand out, so that an event
// loop never spins on a line with nothing to read.
TEST_F(SerialLineContract, BytesWaitingCountsWhatTheReadsHandOut)
{
    SerialLine line;
    line.open(path, {});
    char buffer[3];
    EXPECT_EQ(line.bytesWaiting(), 0u);
    EXPECT_FALSE(waitForInput(line, 0ms));
    EXPECT_EQ(line.read(buffer, sizeof buffer).status, SerialLine::ReadStatus::Nothing);

    ASSERT_TRUE(receiver.write("0123456789"));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (line.bytesWaiting() < 10 && std::chrono::steady_clock::now() < deadline)
        waitForInput(line, 100ms);
    EXPECT_EQ(line.bytesWaiting(), 10u);

    std::string got;
    while (got.size() < 10 && waitForInput(line, 10s)) {
        const std::size_t waiting = line.bytesWaiting();
        const SerialLine::ReadResult result = line.read(buffer, sizeof buffer);
        ASSERT_EQ(result.status, SerialLine::ReadStatus::Data) << "input was told with nothing to read";
        EXPECT_GE(waiting, result.count);
        got.append(buffer, result.count);
    }
    EXPECT_EQ(got, "0123456789");
    EXPECT_EQ(line.bytesWaiting(), 0u);
    EXPECT_FALSE(waitForInput(line, 0ms)) << "input is told once everything is read";
    EXPECT_EQ(line.read(buffer, sizeof buffer).status, SerialLine::ReadStatus::Nothing);
}

TEST_F(SerialLineContract, ASecondOpenerIsTurnedAwayUntilTheFirstCloses)
{
    if (!serialtest::turnsAwaySecondOpener())
        GTEST_SKIP() << "this system lets openers share a port";
    SerialLine first;
    first.open(path, {});
    SerialLine second;
    const SerialError error = openError(second, path);
    EXPECT_EQ(error.stage(), SerialError::Stage::Open);
    EXPECT_EQ(error.osError(), serialtest::systemErrors().busy);
    EXPECT_EQ(error.osMessage(), platform::osErrorMessage(error.osError()));
    EXPECT_FALSE(second.isOpen());
    EXPECT_TRUE(first.isOpen());

    first.close();
    EXPECT_NO_THROW(second.open(path, {}));
}

TEST_F(SerialLineContract, TheDriverRefusingTheSettingsClosesTheLine)
{
    SerialLine line;
    const SerialError error = openError(line, path, make(0, 8, LineParity::None, LineStopBits::One));
    EXPECT_EQ(error.stage(), SerialError::Stage::Configure);
    EXPECT_EQ(error.osError(), serialtest::systemErrors().badSettings);
    EXPECT_EQ(error.osMessage(), platform::osErrorMessage(error.osError()));
    EXPECT_FALSE(line.isOpen());
    EXPECT_NO_THROW(line.open(path, {})) << "the port is free again";


    const SerialError onOpenLine = failureOf([&] { line.configure(make(0, 8, LineParity::None, LineStopBits::One)); });
    EXPECT_EQ(onOpenLine.stage(), SerialError::Stage::Configure);
    EXPECT_EQ(onOpenLine.osError(), serialtest::systemErrors().badSettings);
}

TEST_F(SerialLineContract, VanishesOnceTheDeviceHasGoneAndStaysSo)
{
    testsupport::TestReceiver leaving(ports, serialtest::kVanishingPort);
    SerialLine line;
    line.open(serialtest::devicePath(ports, leaving), {});
    ASSERT_TRUE(leaving.write("last words"));
    // Received before the hang-up: a pseudo-terminal that goes drops what is in transit.
    EXPECT_EQ(receive(line, 10).bytes, "last words");
    leaving.hangUp();

    const Received received = receive(line, 0, true);
    EXPECT_EQ(received.bytes, "");
    ASSERT_EQ(received.vanished, 1);
    EXPECT_NE(received.vanishedError, 0);
    if (serialtest::systemErrors().vanished != 0) {
        EXPECT_EQ(received.vanishedError, serialtest::systemErrors().vanished);
    }
    // The waitable goes on telling, and each read tells the same, until the reader closes.
    EXPECT_TRUE(waitForInput(line, 0ms));
    char byte;
    const SerialLine::ReadResult again = line.read(&byte, 1);
    EXPECT_EQ(again.status, SerialLine::ReadStatus::Vanished);
    EXPECT_EQ(again.osError, received.vanishedError);
    line.close();
    EXPECT_FALSE(line.isOpen());
}

// A line that is not open reads nothing, refuses the questions with the stage they belong
// to, and closes harmlessly, before its first open and after its close.
TEST_F(SerialLineContract, AClosedLineReadsNothingAndClosesHarmlessly)
{
    SerialLine line;
    line.close();
    line.open(path, {});
    line.close();
    line.close();
    EXPECT_FALSE(line.isOpen());

    char byte;
    const SerialLine::ReadResult read = line.read(&byte, 1);
    EXPECT_EQ(read.status, SerialLine::ReadStatus::Nothing);
    EXPECT_EQ(read.count, 0u);
    const SerialError counting = failureOf([&] { line.bytesWaiting(); });
    EXPECT_EQ(counting.stage(), SerialError::Stage::Read);
    EXPECT_NE(counting.osError(), 0);
    const SerialError settingUp = failureOf([&] { line.configure({}); });
    EXPECT_EQ(settingUp.stage(), SerialError::Stage::Configure);
    EXPECT_NE(settingUp.osError(), 0);
}

// A missing device, a regular file and devices that are no serial terminal: each open fails
// at its first stage with the system's error number and text, and leaves the line closed.
TEST(SerialLineOpen, RefusesWhatIsNoSerialLine)
{
    testsupport::TempFolder folder;
    const std::string file = (std::filesystem::path(folder.path()) / "not a port.txt").string();
    std::ofstream(file) << "$GPRMC\r\n";
    for (const serialtest::NotASerialLine& c : serialtest::notSerialLines(file)) {
        SCOPED_TRACE(c.legend);
        SerialLine line;
        const SerialError error = openError(line, c.path);
        EXPECT_EQ(error.stage(), SerialError::Stage::Open);
        if (c.osError != 0) {
            EXPECT_EQ(error.osError(), c.osError);
        } else {
            EXPECT_NE(error.osError(), 0);
        }
        EXPECT_EQ(error.osMessage(), c.message ? c.message : platform::osErrorMessage(error.osError()));
        EXPECT_FALSE(line.isOpen());
    }
}

}  // namespace
