/*
 * Checks how platform::lineTermios maps LineSettings onto a termios2 taken from an unconfigured
 * terminal. Each test starts from cookedTerminal(), so a field passes only if the mapping both
 * sets the bits it asks for and clears the ones left behind. The tests cover the character frame
 * in c_cflag, the raw mode that empties the input, output and local flags, software flow and
 * parity checking, and the rate. The rate is set either through a named B constant or through
 * BOTHER with c_ispeed and c_ospeed. The parameterised cases are named and printed by their
 * legend.
 */
#include "platform/os/serial_termios_linux.h"

#include <gtest/gtest.h>

#include "tests/support/legend_name.h"

namespace {

using platform::LineParity;
using platform::LineSettings;
using platform::LineStopBits;

// Starts from the settings a terminal has before it is set up: cooked, echoing, 7E2 at
// 38400 with hardware flow, so that every bit the mapping must clear is set.
termios2 cookedTerminal()
{
    // Zero-initialised, so any field not set below starts at 0.
    termios2 t {};
    t.c_iflag = ICRNL | IXON | IXOFF | ISTRIP | INLCR | IGNCR | BRKINT | PARMRK | INPCK;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ICANON | ECHO | ECHOE | ISIG | IEXTEN;
    // The input rate sits in the IBSHIFT field at B1200, unlike the output rate, so the rate test
    // can tell that the mapping cleared it. CS7, PARENB, CSTOPB and CRTSCTS are set so that the
    // 8N1 case proves they get cleared.
    t.c_cflag = B38400 | (B1200 << IBSHIFT) | CS7 | PARENB | CSTOPB | CRTSCTS;
    t.c_ispeed = t.c_ospeed = 38400;
    // VMIN 0 with VTIME 5 is the opposite of the 1 and 0 that the raw test expects.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 5;
    return t;
}

struct CflagCase {
    const char* legend;
    LineSettings settings;
    // Compared against c_cflag under exactly this mask, so rate, CREAD and CLOCAL bits never
    // affect a framing case.
    unsigned expected;  // of the bits CSIZE, PARENB, PARODD, CMSPAR, CSTOPB, CRTSCTS
};

// gtest calls this to print a case's value, and it hands the work to testsupport::PrintLegend.
void PrintTo(const CflagCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

// Every LineSettings field not named here keeps its default, so a case varies only the frame and
// RTS/CTS.
LineSettings with(int dataBits, LineParity parity, LineStopBits stopBits, bool rtsCts = false)
{
    LineSettings s;
    s.dataBits = dataBits;
    s.parity = parity;
    s.stopBits = stopBits;
    s.rtsCtsFlow = rtsCts;
    return s;
}

class LineTermiosFraming : public testing::TestWithParam<CflagCase> {};

TEST_P(LineTermiosFraming, SetsCharacterFrame)
{
    const termios2 t = platform::lineTermios(cookedTerminal(), GetParam().settings);
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS), GetParam().expected);
}

// Mark parity is expected as CMSPAR with PARODD and space as CMSPAR without it. 9 data bits are
// clamped to CS8, and 1.5 stop bits become CSTOPB.
INSTANTIATE_TEST_SUITE_P(Cases, LineTermiosFraming, testing::Values(
    CflagCase{"8N1", with(8, LineParity::None, LineStopBits::One), CS8},
    CflagCase{"7E1", with(7, LineParity::Even, LineStopBits::One), CS7 | PARENB},
    CflagCase{"8O2", with(8, LineParity::Odd, LineStopBits::Two), CS8 | PARENB | PARODD | CSTOPB},
    CflagCase{"7 mark", with(7, LineParity::Mark, LineStopBits::One), CS7 | PARENB | CMSPAR | PARODD},
    CflagCase{"8 space", with(8, LineParity::Space, LineStopBits::One), CS8 | PARENB | CMSPAR},
    CflagCase{"5 data bits", with(5, LineParity::None, LineStopBits::One), CS5},
    CflagCase{"6 data bits", with(6, LineParity::None, LineStopBits::One), CS6},
    CflagCase{"9 data bits taken as 8", with(9, LineParity::None, LineStopBits::One), CS8},
    CflagCase{"one and a half stop bits set as two", with(8, LineParity::None, LineStopBits::OnePointFive), CS8 | CSTOPB},
    CflagCase{"hardware flow", with(8, LineParity::None, LineStopBits::One, true), CS8 | CRTSCTS}),
    testsupport::LegendName());

TEST(LineTermios, IsRawWhateverTheTerminalHeldBefore)
{
    const termios2 t = platform::lineTermios(cookedTerminal(), LineSettings{});
    EXPECT_EQ(t.c_iflag, 0u);
    EXPECT_EQ(t.c_oflag, 0u);
    EXPECT_EQ(t.c_lflag, 0u);
    // Only CREAD and CLOCAL are checked here, because the rest of c_cflag is the frame and rate
    // covered elsewhere.
    EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), CREAD | CLOCAL);
    // With VMIN 1 and VTIME 0, a read waits for at least one byte and uses no inter-byte timer.
    EXPECT_EQ(t.c_cc[VMIN], 1);
    EXPECT_EQ(t.c_cc[VTIME], 0);
}

TEST(LineTermios, SoftwareFlowAndParityCheckOnlyWhenAsked)
{
    LineSettings s;
    s.xonXoffOutput = true;
    s.checkParity = true;
    s.xonChar = 0x01;
    s.xoffChar = 0x02;
    const termios2 t = platform::lineTermios(cookedTerminal(), s);
    // XON/XOFF on output sets IXON alone, and checkParity sets INPCK. IXOFF stays clear because
    // xonXoffInput is false, and every cooked input flag is gone.
    EXPECT_EQ(t.c_iflag, unsigned(IXON | INPCK));
    // The configured XON and XOFF characters land in VSTART and VSTOP in place of the defaults.
    EXPECT_EQ(t.c_cc[VSTART], 0x01);
    EXPECT_EQ(t.c_cc[VSTOP], 0x02);
}

struct RateCase {
    const char* legend;
    std::uint32_t rate;
    unsigned code;
};

void PrintTo(const RateCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class LineTermiosRate : public testing::TestWithParam<RateCase> {};

TEST_P(LineTermiosRate, SetsRateByNameOrFree)
{
    LineSettings s;
    s.baudRate = GetParam().rate;
    const termios2 t = platform::lineTermios(cookedTerminal(), s);
    // For example, 4800 gives B4800 in CBAUD with both speeds at 4800, while 4801 gives BOTHER
    // with c_ospeed and c_ispeed at 4801.
    EXPECT_EQ(t.c_cflag & CBAUD, GetParam().code);
    // The input field, set to B1200 by cookedTerminal(), must end up zero.
    EXPECT_EQ(t.c_cflag & (CBAUD << IBSHIFT), 0u) << "input rate must follow the output rate";
    EXPECT_EQ(t.c_ospeed, GetParam().rate);
    EXPECT_EQ(t.c_ispeed, GetParam().rate);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineTermiosRate, testing::Values(
    RateCase{"4800 by name", 4800, B4800},
    RateCase{"921600 by name", 921600, B921600},
    RateCase{"4801 free", 4801, BOTHER},
    RateCase{"14400 free", 14400, BOTHER},
    RateCase{"256000 free", 256000, BOTHER}),
    testsupport::LegendName());

}  // namespace
