/*
 * Checks platform::isSerialTerminalDevice against a fixed driver listing in the kernel's format. A
 * device number counts as serial when its major and minor fall on a line of type serial or
 * pty:slave. Console, controlling-terminal, ptmx and pty master lines are rejected, and so are
 * numbers that match no line. Empty or malformed text accepts nothing.
 */
#include "platform/os/tty_drivers_linux.h"

#include <gtest/gtest.h>

#include "tests/support/legend_name.h"

namespace {

// As the kernel lists its terminal drivers.
constexpr const char* kDriverTable =
    "/dev/tty             /dev/tty        5       0 system:/dev/tty\n"
    "/dev/console         /dev/console    5       1 system:console\n"
    "/dev/ptmx            /dev/ptmx       5       2 system\n"
    "usbserial            /dev/ttyUSB   188 0-511 serial\n"
    "serial               /dev/ttyS       4 64-111 serial\n"
    "pty_slave            /dev/pts      136 0-1048575 pty:slave\n"
    "pty_master           /dev/ptm      128 0-1048575 pty:master\n"
    "unknown              /dev/tty        4 1-63 console\n";

// major and minor identify the device looked up; serial is the expected answer.
struct DeviceCase {
    const char* legend;
    unsigned major;
    unsigned minor;
    bool serial;
};

void PrintTo(const DeviceCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class TtyDriverTable : public testing::TestWithParam<DeviceCase> {};

TEST_P(TtyDriverTable, AcceptsOnlySerialPortsAndPseudoTerminalSlaves)
{
    // The same table text is passed on every call, so only the device number changes between
    // cases.
    EXPECT_EQ(platform::isSerialTerminalDevice(kDriverTable, GetParam().major, GetParam().minor),
              GetParam().serial);
}

// Minor 111 shows that the 64-111 range includes its end. tty1 shares major 4 with ttyS but falls
// on the console line's 1-63.
INSTANTIATE_TEST_SUITE_P(Cases, TtyDriverTable, testing::Values(
    DeviceCase{"ttyS0", 4, 64, true},
    DeviceCase{"ttyS47 at the range end", 4, 111, true},
    DeviceCase{"ttyUSB3", 188, 3, true},
    DeviceCase{"pseudo terminal slave", 136, 7, true},
    DeviceCase{"virtual console tty1", 4, 1, false},
    DeviceCase{"controlling terminal dev tty", 5, 0, false},
    DeviceCase{"console", 5, 1, false},
    DeviceCase{"ptmx", 5, 2, false},
    DeviceCase{"pseudo terminal master", 128, 0, false},
    DeviceCase{"unknown major", 42, 0, false}),
    testsupport::LegendName());

TEST(TtyDriverTableText, EmptyOrGarbledTableAcceptsNothing)
{
    EXPECT_FALSE(platform::isSerialTerminalDevice("", 4, 64));
    // The first line has a non-numeric major, and the second has too few fields. Neither may match
    // 4:64.
    EXPECT_FALSE(platform::isSerialTerminalDevice("serial /dev/ttyS x 64-111 serial\nshort line\n", 4, 64));
}

}  // namespace
