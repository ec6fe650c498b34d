#include "platform/os/serial_line.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>

#include "platform/os/serial_waitable_linux.h"
#include "tests/support/pty.h"

namespace {

using platform::LineParity;
using platform::LineSettings;
using platform::LineStopBits;
using platform::SerialError;
using platform::SerialLine;

// Waits until the line has something to say (bytes or a hang-up).
void waitReadable(const SerialLine& line)
{
    pollfd wait{line.waitable().descriptor, POLLIN, 0};
    ::poll(&wait, 1, 5000);
}

std::string readAll(SerialLine& line, std::size_t expected)
{
    std::string received;
    char buffer[256];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (received.size() < expected && std::chrono::steady_clock::now() < deadline) {
        waitReadable(line);
        const auto result = line.read(buffer, sizeof buffer);
        if (result.status == SerialLine::ReadStatus::Vanished)
            break;
        received.append(buffer, result.count);
    }
    return received;
}

SerialError openError(const std::string& path, const LineSettings& settings = {})
{
    SerialLine line;
    try {
        line.open(path, settings);
    } catch (const SerialError& error) {
        return error;
    }
    ADD_FAILURE() << "open of " << path << " succeeded";
    return SerialError(SerialError::Stage::Read, 0, "");
}

TEST(SerialLine, OpensPseudoTerminalRawWithTheLineSettings)
{
    testsupport::PseudoTerminal pty;
    LineSettings settings;
    settings.baudRate = 4800;
    settings.dataBits = 7;
    settings.parity = LineParity::Mark;
    settings.stopBits = LineStopBits::Two;
    settings.dtr = false;  // a pseudo-terminal has no modem lines; that is no failure
    settings.rts = false;
    SerialLine line;
    line.open(pty.slavePath(), settings);

    const termios2 t = *testsupport::openLineSettings(pty.slavePath());
    EXPECT_EQ(t.c_ospeed, 4800u);
    EXPECT_EQ(t.c_cflag & CBAUD, unsigned(B4800));
    // A pseudo-terminal keeps 8 data bits and no parity enable whatever it is told; the
    // mark/space and odd bits and the stop bits survive.
    EXPECT_EQ(t.c_cflag & (CMSPAR | PARODD | CSTOPB), unsigned(CMSPAR | PARODD | CSTOPB));
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);

    // Bytes pass unchanged: CR, LF, NUL and the flow-control characters included.
    const std::string bytes("$GP\r\n\0\x11\x13\xff\r", 10);
    ASSERT_TRUE(pty.write(bytes));
    EXPECT_EQ(readAll(line, bytes.size()), bytes);
}

TEST(SerialLine, SetsFreeRateAndChangesSettingsOnOpenLine)
{
    testsupport::PseudoTerminal pty;
    LineSettings settings;
    settings.baudRate = 4801;
    SerialLine line;
    line.open(pty.slavePath(), settings);
    EXPECT_EQ(testsupport::openLineSettings(pty.slavePath())->c_ospeed, 4801u);

    ASSERT_TRUE(pty.write("kept"));
    waitReadable(line);
    settings.baudRate = 19200;
    settings.parity = LineParity::Space;
    line.configure(settings);
    const termios2 t = *testsupport::openLineSettings(pty.slavePath());
    EXPECT_EQ(t.c_ospeed, 19200u);
    EXPECT_EQ(t.c_cflag & (CMSPAR | PARODD), unsigned(CMSPAR));
    EXPECT_EQ(readAll(line, 4), "kept") << "a change of settings keeps received bytes";
}

TEST(SerialLine, ThrowsAwayInputThatWaitedBeforeTheOpen)
{
    testsupport::PseudoTerminal pty;
    {
        SerialLine first;
        first.open(pty.slavePath(), {});
        ASSERT_TRUE(pty.write("stale tail of a sentence"));
        waitReadable(first);
    }
    SerialLine line;
    line.open(pty.slavePath(), {});
    ASSERT_TRUE(pty.write("new"));
    EXPECT_EQ(readAll(line, 3), "new");
}

TEST(SerialLine, SecondOpenerIsTurnedAwayEvenAsRoot)
{
    testsupport::PseudoTerminal pty;
    SerialLine first;
    first.open(pty.slavePath(), {});
    const SerialError error = openError(pty.slavePath());
    EXPECT_EQ(error.stage(), SerialError::Stage::Open);
    EXPECT_EQ(error.osError(), EBUSY);
    EXPECT_EQ(error.osMessage(), "Device or resource busy");
    int exclusive = 0;
    ASSERT_EQ(::ioctl(first.waitable().descriptor, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1) << "the opener turned away cleared the owner's exclusive flag";

    first.close();
    SerialLine second;
    EXPECT_NO_THROW(second.open(pty.slavePath(), {}));
}

TEST(SerialLine, RefusesWhatIsNotASerialDevice)
{
    const std::string file = testing::TempDir() + "serial-line-not-a-device";
    std::ofstream(file) << "$GPRMC\r\n";
    const struct {
        const char* legend;
        std::string path;
        int osError;
        const char* message;
    } cases[] = {
        {"missing device", "/dev/solvane-no-such-device", ENOENT, "No such file or directory"},
        {"regular file", file, ENOTTY, "Not a serial device"},
        {"character device that is no terminal", "/dev/null", ENOTTY, "Not a serial device"},
        {"controlling terminal", "/dev/tty", ENOTTY, "Not a serial device"},
        {"pseudo-terminal multiplexer", "/dev/ptmx", ENOTTY, "Not a serial device"},
    };
    for (const auto& c : cases) {
        const SerialError error = openError(c.path);
        EXPECT_EQ(error.stage(), SerialError::Stage::Open) << c.legend;
        EXPECT_EQ(error.osError(), c.osError) << c.legend;
        EXPECT_EQ(error.osMessage(), c.message) << c.legend;
    }
}

TEST(SerialLine, RefusesRateZero)
{
    testsupport::PseudoTerminal pty;
    LineSettings settings;
    settings.baudRate = 0;
    const SerialError error = openError(pty.slavePath(), settings);
    EXPECT_EQ(error.stage(), SerialError::Stage::Configure);
    EXPECT_EQ(error.osError(), EINVAL);
    EXPECT_EQ(testsupport::openDescriptorOf(pty.slavePath()), -1) << "a failed open keeps nothing open";
}

TEST(SerialLine, ReportsNothingWaitingThenVanishedWhenTheOtherSideCloses)
{
    testsupport::PseudoTerminal pty;
    SerialLine line;
    line.open(pty.slavePath(), {});
    char buffer[16];
    EXPECT_EQ(line.read(buffer, sizeof buffer).status, SerialLine::ReadStatus::Nothing);
    EXPECT_EQ(line.bytesWaiting(), 0u);

    pty.closeMaster();
    waitReadable(line);
    const auto result = line.read(buffer, sizeof buffer);
    EXPECT_EQ(result.status, SerialLine::ReadStatus::Vanished);
    EXPECT_EQ(result.osError, EIO);
}

TEST(SerialLine, CountsWaitingBytes)
{
    testsupport::PseudoTerminal pty;
    SerialLine line;
    line.open(pty.slavePath(), {});
    ASSERT_TRUE(pty.write("12345"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (line.bytesWaiting() < 5 && std::chrono::steady_clock::now() < deadline)
        waitReadable(line);
    EXPECT_EQ(line.bytesWaiting(), 5u);
}

}  // namespace
