/*
 * Checks the serial component's name and rate conversions with no port opened: names to TCommPort
 * values as a parameterised table, TCommPort values back to names on a component built over a test
 * loop and port map, and baud numbers to TBaudRate and back.
 */
#include "solvane/zyl_serial_port.h"

#include <gtest/gtest.h>

#include "tests/support/legend_name.h"
#include "tests/support/test_loop.h"
#include "tests/support/test_ports.h"

namespace {

using solvane::TBaudRate;
using solvane::TCommPort;
using solvane::TZylSerialPort;

// One row of the name table: `legend` names the case in the test's output, `name` is the text
// given to StringToCommPort and `port` the number expected back.
struct PortNameCase {
    const char* legend;
    const char* name;
    int port;  // TCommPort value
};

void PrintTo(const PortNameCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class StringToCommPort : public testing::TestWithParam<PortNameCase> {};

// Blanks and case are ignored (" com3" and "com254\t" give 3 and 254); COM0, COM255, a leading
// zero, USB1 and "spNONE" all give 255, which the suite's name calls the custom port; empty or
// blank text gives 0.
TEST_P(StringToCommPort, TrimsIgnoresCaseAndSendsOtherNamesToTheCustomPort)
{
    EXPECT_EQ(static_cast<int>(TZylSerialPort::StringToCommPort(GetParam().name)), GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringToCommPort, testing::Values(
    PortNameCase{"COM3", "COM3", 3},
    PortNameCase{"leading blank lower case", " com3", 3},
    PortNameCase{"trailing tab", "com254\t", 254},
    PortNameCase{"COM0", "COM0", 255},
    PortNameCase{"COM255", "COM255", 255},
    PortNameCase{"leading zero", "COM03", 255},
    PortNameCase{"USB1", "USB1", 255},
    PortNameCase{"the default spNONE", "spNONE", 255},
    PortNameCase{"empty", "", 0},
    PortNameCase{"blanks only", "   ", 0}),
    testsupport::LegendName());

TEST(CommPortToString, NamesComPortsTheCustomPortAndNoPort)
{
    testsupport::TestLoop loop;
    const testsupport::TestPorts map;
    TZylSerialPort port(loop, map.directory());
    EXPECT_EQ(port.CommPortToString(TCommPort(3)), "COM3");
    EXPECT_EQ(port.CommPortToString(TCommPort::spCOM254), "COM254");
    EXPECT_EQ(port.CommPortToString(TCommPort::spCustom), "vcom1");
    EXPECT_EQ(port.CommPortToString(TCommPort::spNone), "");
    // Once CustomPortName is set, spCustom names that text instead of the default "vcom1" seen
    // just above.
    port.CustomPortName = "gps";
    EXPECT_EQ(port.CommPortToString(TCommPort::spCustom), "gps");
}

TEST(IntToBaudRate, ListedRatesAndCustomForEveryOtherNumber)
{
    const std::int32_t listed[] = {75, 110, 134, 150, 300, 600, 1200, 1800, 2400, 4800, 7200, 9600,
                                   14400, 19200, 38400, 57600, 115200, 128000, 230400, 256000, 460800, 921600};
    // Each listed rate must map to a named TBaudRate and map back to the same number.
    for (const std::int32_t rate : listed) {
        const TBaudRate baud = solvane::IntToBaudRate(rate);
        EXPECT_NE(baud, TBaudRate::brCustom) << rate;
        EXPECT_EQ(solvane::BaudRateToInt(baud), rate);
    }
    // Any number off the list, zero, negatives and rates above 921600 included, gives brCustom.
    for (const std::int32_t other : {4801, 56000, 0, -9600, 1000000})
        EXPECT_EQ(solvane::IntToBaudRate(other), TBaudRate::brCustom) << other;
}

}  // namespace
