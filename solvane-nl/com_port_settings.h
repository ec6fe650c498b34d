#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace solvane_nl {

// The settings of the port component, with the values it is created with. A plain record:
// the port component owns one, the settings file reads and writes it, the Config dialog
// edits it.

enum class BaudRate { Custom, br110, br300, br600, br1200, br2400, br4800, br9600, br14400,
                      br19200, br38400, br56000, br57600, br115200, br128000, br256000 };
enum class StopBits { One, OnePointFive, Two };
enum class DataBits { Five, Six, Seven, Eight };
enum class ParityBits { None, Odd, Even, Mark, Space };
enum class RtsControl { Disable, Enable, Handshake, Toggle };
enum class DtrControl { Disable, Enable, Handshake };
// What the single flow-control text stands for; Custom is any other combination of the four
// flow settings it covers.
enum class FlowControlKind { Hardware, Software, None, Custom };

// Texts in the order of the enums above; the settings file and the dialog use them.
inline constexpr std::array<std::string_view, 16> kBaudRateTexts = {
    "Custom", "110", "300", "600", "1200", "2400", "4800", "9600", "14400",
    "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
inline constexpr std::array<std::string_view, 3> kStopBitsTexts = {"1", "1.5", "2"};
inline constexpr std::array<std::string_view, 4> kDataBitsTexts = {"5", "6", "7", "8"};
inline constexpr std::array<std::string_view, 5> kParityTexts = {"None", "Odd", "Even", "Mark", "Space"};
inline constexpr std::array<std::string_view, 4> kFlowControlTexts = {"Hardware", "Software", "None", "Custom"};

struct ParitySettings {
    ParityBits Bits = ParityBits::None;
    bool Check = false;    // test received bytes for parity errors
    bool Replace = false;  // replace bytes with a parity error

    friend bool operator==(const ParitySettings&, const ParitySettings&) = default;
};

struct FlowControlSettings {
    bool OutCTSFlow = false;
    bool OutDSRFlow = false;
    RtsControl ControlRTS = RtsControl::Disable;  // RTS not asserted
    DtrControl ControlDTR = DtrControl::Enable;   // DTR asserted while the port is open
    bool XonXoffOut = false;
    bool XonXoffIn = false;
    bool DSRSensitivity = false;
    bool TxContinueOnXoff = false;
    char XonChar = 17;
    char XoffChar = 19;

    friend bool operator==(const FlowControlSettings&, const FlowControlSettings&) = default;
};

struct BufferSettings {
    int InputSize = 1024;   // bytes of the driver's receive queue
    int OutputSize = 1024;  // bytes of the driver's transmit queue

    friend bool operator==(const BufferSettings&, const BufferSettings&) = default;
};

// Milliseconds; ReadInterval -1: a read returns at once with what is waiting.
struct TimeoutSettings {
    int ReadInterval = -1;
    int ReadTotalMultiplier = 0;
    int ReadTotalConstant = 0;
    int WriteTotalMultiplier = 100;
    int WriteTotalConstant = 1000;

    friend bool operator==(const TimeoutSettings&, const TimeoutSettings&) = default;
};

struct ComPortSettings {
    std::string Port = "COM1";
    BaudRate baudRate = BaudRate::br4800;
    std::int32_t CustomBaudRate = 9600;  // used only when baudRate is Custom
    DataBits dataBits = DataBits::Eight;
    StopBits stopBits = StopBits::One;
    ParitySettings Parity;
    FlowControlSettings FlowControl;
    bool DiscardNull = true;  // NUL bytes received on the line are dropped
    BufferSettings Buffer;
    TimeoutSettings Timeouts;

    friend bool operator==(const ComPortSettings&, const ComPortSettings&) = default;
};

// The line rate in bits per second: the rate of the baud text, or CustomBaudRate.
std::int32_t bitsPerSecond(const ComPortSettings& settings);

// The flow-control text of the four flow settings it covers: the first of Hardware,
// Software, None whose combination they hold, else Custom.
FlowControlKind flowControlKind(const FlowControlSettings& flow);

// Sets the four flow settings a text stands for; Custom leaves them as they are.
void applyFlowControlKind(FlowControlSettings& flow, FlowControlKind kind);

// The enum value whose text equals `text` without regard to case, if any.
std::optional<BaudRate> baudRateFromText(std::string_view text);
std::optional<StopBits> stopBitsFromText(std::string_view text);
std::optional<DataBits> dataBitsFromText(std::string_view text);
std::optional<ParityBits> parityFromText(std::string_view text);
std::optional<FlowControlKind> flowControlFromText(std::string_view text);

std::string_view toText(BaudRate value);
std::string_view toText(StopBits value);
std::string_view toText(DataBits value);
std::string_view toText(ParityBits value);
std::string_view toText(FlowControlKind value);

}  // namespace solvane_nl
