// What only Linux can show of the serial line: the terminal settings it writes to the device
// (termios2, odd rates, mark and space parity), the exclusive flag of the device, and the
// descriptors it holds. The promises of every system: serial_line_test.cpp.
#include "platform/os/serial_line.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>

#include <string>

#include "platform/os/serial_waitable_linux.h"
#include "tests/support/pty.h"

namespace {

using platform::LineParity;
using platform::LineSettings;
using platform::LineStopBits;
using platform::SerialError;
using platform::SerialLine;

TEST(SerialLineOnLinux, OpensPseudoTerminalRawWithTheLineSettings)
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
}

TEST(SerialLineOnLinux, SetsFreeRateAndChangesSettingsOnOpenLine)
{
    testsupport::PseudoTerminal pty;
    LineSettings settings;
    settings.baudRate = 4801;
    SerialLine line;
    line.open(pty.slavePath(), settings);
    EXPECT_EQ(testsupport::openLineSettings(pty.slavePath())->c_ospeed, 4801u);

    settings.baudRate = 19200;
    settings.parity = LineParity::Space;
    line.configure(settings);
    const termios2 t = *testsupport::openLineSettings(pty.slavePath());
    EXPECT_EQ(t.c_ospeed, 19200u);
    EXPECT_EQ(t.c_cflag & (CMSPAR | PARODD), unsigned(CMSPAR));
}

// The lock turns away every opener, root included; the device's exclusive flag (TIOCEXCL)
// the others that do not ask for the lock. The opener turned away must leave it set.
TEST(SerialLineOnLinux, AnOpenerTurnedAwayLeavesTheExclusiveFlag)
{
    testsupport::PseudoTerminal pty;
    SerialLine first;
    first.open(pty.slavePath(), {});
    SerialLine second;
    EXPECT_THROW(second.open(pty.slavePath(), {}), SerialError);
    int exclusive = 0;
    ASSERT_EQ(::ioctl(first.waitable().descriptor, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1) << "the opener turned away cleared the owner's exclusive flag";
}

TEST(SerialLineOnLinux, AFailedOpenKeepsNoDescriptor)
{
    testsupport::PseudoTerminal pty;
    LineSettings settings;
    settings.baudRate = 0;
    SerialLine line;
    EXPECT_THROW(line.open(pty.slavePath(), settings), SerialError);
    EXPECT_EQ(testsupport::openDescriptorOf(pty.slavePath()), -1);
}

}  // namespace
