/*
 * Checks that lineSettingsFor turns ComPortSettings into the platform's LineSettings. A
 * parameterised suite sets only FlowControl and compares the RTS/CTS handshake, both XON/XOFF
 * directions and the DTR and RTS lines with each case's expectations. A plain test checks rate,
 * data bits, parity and stop bits, and the custom-rate path. PrintTo and LegendName name each case
 * by its legend.
 */
#include "solvane-nl/com_port_line_settings.h"

#include <gtest/gtest.h>

#include "tests/support/legend_name.h"

namespace {

using solvane_nl::ComPortSettings;
using solvane_nl::DtrControl;
using solvane_nl::FlowControlKind;
using solvane_nl::FlowControlSettings;
using solvane_nl::RtsControl;

// Expected results for one flow setup; xonXoff stands for both the input and the output flag.
struct FlowCase {
    const char* legend;
    FlowControlSettings flow;
    bool rtsCtsFlow;
    bool xonXoff;
    bool dtr;
    bool rts;
};

void PrintTo(const FlowCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

// Starts from default FlowControlSettings, so only what applyFlowControlKind changes differs from
// the created case.
FlowControlSettings flowOf(FlowControlKind kind)
{
    FlowControlSettings flow;
    solvane_nl::applyFlowControlKind(flow, kind);
    return flow;
}

// Sets the two lines directly, without a kind, to show that DTR Disable and RTS Enable reach the
// line as false and true.
FlowControlSettings dtrDisabled()
{
    FlowControlSettings flow;
    flow.ControlDTR = DtrControl::Disable;
    flow.ControlRTS = RtsControl::Enable;
    return flow;
}

class LineSettingsFor : public testing::TestWithParam<FlowCase> {};

TEST_P(LineSettingsFor, SetsHandshakeAndModemLines)
{
    ComPortSettings settings;
    settings.FlowControl = GetParam().flow;
    const platform::LineSettings line = solvane_nl::lineSettingsFor(settings);
    EXPECT_EQ(line.rtsCtsFlow, GetParam().rtsCtsFlow);
    EXPECT_EQ(line.xonXoffInput, GetParam().xonXoff);
    EXPECT_EQ(line.xonXoffOutput, GetParam().xonXoff);
    EXPECT_EQ(line.dtr, GetParam().dtr);
    EXPECT_EQ(line.rts, GetParam().rts);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineSettingsFor, testing::Values(
    FlowCase{"as created DTR on RTS off", FlowControlSettings{}, false, false, true, false},
    FlowCase{"Hardware", flowOf(FlowControlKind::Hardware), true, false, true, false},
    FlowCase{"Software", flowOf(FlowControlKind::Software), false, true, true, false},
    FlowCase{"DTR disabled RTS enabled", dtrDisabled(), false, false, false, true}),
    testsupport::LegendName());

TEST(LineSettingsForFraming, TakesRateBitsParityAndStopBitsFromTheSettings)
{
    ComPortSettings settings;
    settings.baudRate = solvane_nl::BaudRate::br56000;
    settings.dataBits = solvane_nl::DataBits::Seven;
    settings.Parity.Bits = solvane_nl::ParityBits::Space;
    settings.stopBits = solvane_nl::StopBits::OnePointFive;
    platform::LineSettings line = solvane_nl::lineSettingsFor(settings);
    EXPECT_EQ(line.baudRate, 56000u);
    EXPECT_EQ(line.dataBits, 7);
    EXPECT_EQ(line.parity, platform::LineParity::Space);
    EXPECT_EQ(line.stopBits, platform::LineStopBits::OnePointFive);
    EXPECT_FALSE(line.checkParity);

    settings.baudRate = solvane_nl::BaudRate::Custom;
    // With Custom the rate comes from CustomBaudRate, and -5 comes out as 0.
    settings.CustomBaudRate = -5;
    EXPECT_EQ(solvane_nl::lineSettingsFor(settings).baudRate, 0u) << "a rate below 1 is refused by the line";
}

}  // namespace
