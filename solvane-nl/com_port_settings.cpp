/*
 * Converts the settings' enums to and from their texts and derives the line rate and the
 * flow-control kind. Every conversion indexes the header's text arrays by the enum's underlying
 * value, so those arrays must keep the enums' order and length.
 */
#include "solvane-nl/com_port_settings.h"

#include <cstddef>

#include "text/ascii_case.h"

namespace solvane_nl {

namespace {

template <class Enum, std::size_t N>
std::optional<Enum> fromText(const std::array<std::string_view, N>& texts, std::string_view text)
{
    // Scans in order and returns the first match, cast from its index; a text that matches none
    // gives nullopt, which callers replace with their fall-back.
    for (std::size_t i = 0; i < N; ++i)
        if (text::equalIgnoringAsciiCase(texts[i], text))
            return static_cast<Enum>(i);
    return std::nullopt;
}

// Indexed like kBaudRateTexts. The leading 0 fills Custom's place and is never returned, because
// bitsPerSecond answers Custom from CustomBaudRate first. For example, br9600 is index 7 and gives
// 9600.
constexpr std::int32_t kBaudRateValues[] = {0, 110, 300, 600, 1200, 2400, 4800, 9600, 14400,
                                            19200, 38400, 56000, 57600, 115200, 128000, 256000};

}  // namespace

std::int32_t bitsPerSecond(const ComPortSettings& settings)
{
    if (settings.baudRate == BaudRate::Custom)
        return settings.CustomBaudRate;
    return kBaudRateValues[static_cast<std::size_t>(settings.baudRate)];
}

FlowControlKind flowControlKind(const FlowControlSettings& flow)
{
    // The tests ignore ControlDTR, OutDSRFlow and the XON/XOFF characters, so these may differ and
    // a kind still matches. applyFlowControlKind sets exactly the four fields tested here, so
    // applying Hardware, Software or None and then classifying returns the applied kind.
    if (flow.ControlRTS == RtsControl::Handshake && flow.OutCTSFlow && !flow.XonXoffIn && !flow.XonXoffOut)
        return FlowControlKind::Hardware;
    if (flow.ControlRTS == RtsControl::Disable && !flow.OutCTSFlow && flow.XonXoffIn && flow.XonXoffOut)
        return FlowControlKind::Software;
    if (flow.ControlRTS == RtsControl::Disable && !flow.OutCTSFlow && !flow.XonXoffIn && !flow.XonXoffOut)
        return FlowControlKind::None;
    return FlowControlKind::Custom;
}

void applyFlowControlKind(FlowControlSettings& flow, FlowControlKind kind)
{
    switch (kind) {
    case FlowControlKind::Hardware:
        flow.ControlRTS = RtsControl::Handshake;
        flow.OutCTSFlow = true;
        flow.XonXoffIn = flow.XonXoffOut = false;
        break;
    case FlowControlKind::Software:
        flow.ControlRTS = RtsControl::Disable;
        flow.OutCTSFlow = false;
        flow.XonXoffIn = flow.XonXoffOut = true;
        break;
    case FlowControlKind::None:
        flow.ControlRTS = RtsControl::Disable;
        flow.OutCTSFlow = false;
        flow.XonXoffIn = flow.XonXoffOut = false;
        break;
    case FlowControlKind::Custom:
        break;
    }
}

std::optional<BaudRate> baudRateFromText(std::string_view text) { return fromText<BaudRate>(kBaudRateTexts, text); }
std::optional<StopBits> stopBitsFromText(std::string_view text) { return fromText<StopBits>(kStopBitsTexts, text); }
std::optional<DataBits> dataBitsFromText(std::string_view text) { return fromText<DataBits>(kDataBitsTexts, text); }
std::optional<ParityBits> parityFromText(std::string_view text) { return fromText<ParityBits>(kParityTexts, text); }
std::optional<FlowControlKind> flowControlFromText(std::string_view text) { return fromText<FlowControlKind>(kFlowControlTexts, text); }

std::string_view toText(BaudRate value) { return kBaudRateTexts[static_cast<std::size_t>(value)]; }
std::string_view toText(StopBits value) { return kStopBitsTexts[static_cast<std::size_t>(value)]; }
std::string_view toText(DataBits value) { return kDataBitsTexts[static_cast<std::size_t>(value)]; }
std::string_view toText(ParityBits value) { return kParityTexts[static_cast<std::size_t>(value)]; }
std::string_view toText(FlowControlKind value) { return kFlowControlTexts[static_cast<std::size_t>(value)]; }

}  // namespace solvane_nl
