/*
 * Translates a ComPortSettings record into the platform serial line's settings. Each enum is
 * mapped through a local switch, and the flow fields are folded into the few switches the line
 * has.
 */
#include "solvane-nl/com_port_line_settings.h"

namespace solvane_nl {

namespace {

platform::LineParity lineParity(ParityBits bits)
{
    switch (bits) {
    case ParityBits::None: return platform::LineParity::None;
    case ParityBits::Odd: return platform::LineParity::Odd;
    case ParityBits::Even: return platform::LineParity::Even;
    case ParityBits::Mark: return platform::LineParity::Mark;
    case ParityBits::Space: return platform::LineParity::Space;
    }
    // Reached only for a value outside the enum's named members; it falls back to no parity, as
    // lineStopBits falls back to one stop bit.
    return platform::LineParity::None;
}

platform::LineStopBits lineStopBits(StopBits bits)
{
    switch (bits) {
    case StopBits::One: return platform::LineStopBits::One;
    case StopBits::OnePointFive: return platform::LineStopBits::OnePointFive;
    case StopBits::Two: return platform::LineStopBits::Two;
    }
    return platform::LineStopBits::One;
}

}  // namespace

platform::LineSettings lineSettingsFor(const ComPortSettings& settings)
{
    platform::LineSettings line;
    const std::int32_t rate = bitsPerSecond(settings);
    line.baudRate = rate > 0 ? static_cast<std::uint32_t>(rate) : 0;  // 0 is refused by the line
    // The DataBits members run from Five to Eight starting at 0, so the index plus 5 is the bit
    // count: Seven, index 2, gives 7.
    line.dataBits = 5 + static_cast<int>(settings.dataBits);
    line.parity = lineParity(settings.Parity.Bits);
    line.checkParity = settings.Parity.Check;
    line.stopBits = lineStopBits(settings.stopBits);

    const FlowControlSettings& flow = settings.FlowControl;
    line.rtsCtsFlow = flow.OutCTSFlow || flow.ControlRTS == RtsControl::Handshake;
    line.xonXoffOutput = flow.XonXoffOut;
    line.xonXoffInput = flow.XonXoffIn;
    line.xonChar = flow.XonChar;
    line.xoffChar = flow.XoffChar;
    line.dtr = flow.ControlDTR != DtrControl::Disable;
    line.rts = flow.ControlRTS == RtsControl::Enable;
    return line;
}

}  // namespace solvane_nl
