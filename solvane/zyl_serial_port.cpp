#include "solvane/zyl_serial_port.h"

#include <optional>
#include <utility>

#include "platform/os/named_line.h"
#include "text/ascii_case.h"

namespace solvane {

namespace {

// One read per event: a burst is taken in pieces of this size, with the event loop running
// in between, so memory stays bounded and the window responsive whatever arrives.
constexpr std::size_t kReadChunk = 4096;

// The OS message as the error texts carry it: without trailing blanks, line breaks and full
// stops.
std::string withoutTrailingStops(std::string message)
{
    while (!message.empty()
           && (message.back() == ' ' || message.back() == '\r' || message.back() == '\n' || message.back() == '.'))
        message.pop_back();
    return message;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

platform::LineParity lineParity(TParity parity)
{
    switch (parity) {
    case TParity::pbNone: return platform::LineParity::None;
    case TParity::pbOdd: return platform::LineParity::Odd;
    case TParity::pbEven: return platform::LineParity::Even;
    case TParity::pbMark: return platform::LineParity::Mark;
    case TParity::pbSpace: return platform::LineParity::Space;
    }
    return platform::LineParity::None;
}

}  // namespace

TZylSerialPort::TZylSerialPort(platform::SerialWatch& watch, const platform::PortDirectory& ports)
    : watch_(watch), ports_(ports)
{
}

TZylSerialPort::~TZylSerialPort()
{
    Close();
}

TCommPort TZylSerialPort::StringToCommPort(std::string_view name)
{
    const std::string upper = text::toUpperAscii(trimmed(name));
    if (upper.empty())
        return TCommPort::spNone;
    if (const auto number = platform::comPortNumber(upper))
        return static_cast<TCommPort>(*number);
    return TCommPort::spCustom;
}

std::string TZylSerialPort::CommPortToString(TCommPort port) const
{
    if (port == TCommPort::spNone)
        return {};
    if (port == TCommPort::spCustom)
        return CustomPortName;
    return "COM" + std::to_string(static_cast<int>(port));
}

TCommPortSet TZylSerialPort::GetExistingCommPorts() const
{
    TCommPortSet ports;
    const platform::PortListing listing = ports_.portNames();
    if (listing.osError != 0)
        return ports;
    for (const std::string& name : listing.names)
        ports.set(static_cast<std::size_t>(StringToCommPort(name)));
    ports.reset(static_cast<std::size_t>(TCommPort::spNone));
    return ports;
}

platform::LineSettings TZylSerialPort::lineSettings() const
{
    platform::LineSettings settings;
    const std::int32_t rate = BaudRate == TBaudRate::brCustom ? CustomBaudRate : BaudRateToInt(BaudRate);
    settings.baudRate = rate > 0 ? static_cast<std::uint32_t>(rate) : 0;  // 0 is refused by the line
    settings.dataBits = 5 + static_cast<int>(DataWidth);
    settings.stopBits = StopBits == TStopBits::sb1Bit ? platform::LineStopBits::One : platform::LineStopBits::Two;
    settings.parity = lineParity(Parity);
    settings.checkParity = false;
    settings.rtsCtsFlow = HwFlowControl == THwFlowControl::hfRTSCTS;
    settings.xonXoffInput = settings.xonXoffOutput = SwFlowControl == TSwFlowControl::sfXONXOFF;
    settings.dtr = EnableDTROnOpen;
    settings.rts = EnableRTSOnOpen;
    return settings;
}

void TZylSerialPort::Open()
{
    if (Active() || Port == TCommPort::spNone)
        return;
    const std::string name = CommPortToString(Port);
    try {
        platform::openNamedLine(line_, ports_, name, lineSettings());
    } catch (const platform::SerialError& error) {
        throw EZylSerialPortException("Cannot connect to " + name + " . " + withoutTrailingStops(error.osMessage()));
    }
    openedName_ = name;
    reader_.clear();
    currentLine_.clear();
    lineWatch_ = watch_.watch(line_, [this] { onReadable(); });
}

void TZylSerialPort::Close()
{
    lineWatch_.reset();
    line_.close();
    reader_.clear();
    currentLine_.clear();
}

std::string TZylSerialPort::ReadStringLine()
{
    return std::exchange(currentLine_, std::string());
}

void TZylSerialPort::onReadable()
{
    char buffer[kReadChunk];
    platform::SerialLine::ReadResult result;
    try {
        result = line_.read(buffer, sizeof buffer);
    } catch (const platform::SerialError& error) {
        loseConnection(error.osMessage());
        return;
    }
    if (result.status == platform::SerialLine::ReadStatus::Vanished) {
        loseConnection(platform::osErrorMessage(result.osError));
        return;
    }

    reader_.feed(std::string_view(buffer, result.count));
    const auto self = lifetime_.witness();
    // A handler that closes the port clears the reader: the rest of the read goes with it.
    while (std::optional<std::string> line = reader_.takeLine()) {
        currentLine_ = std::move(*line);
        if (OnReceive) {
            try {
                const auto handler = OnReceive;  // the handler may destroy the component
                handler(*this, std::string());
            } catch (...) {
                // The handler's failure ends the handling of this line only.
            }
        }
        if (!self.alive())
            return;  // the handler destroyed the component
        currentLine_.clear();
    }
}

void TZylSerialPort::loseConnection(const std::string& osMessage)
{
    const EZylSerialPortException error("Connection to " + openedName_ + " lost . " + withoutTrailingStops(osMessage));
    Close();
    if (OnConnectionLost) {
        try {
            const auto handler = OnConnectionLost;  // the handler may destroy the component
            handler(*this, error);
        } catch (...) {
            // Nothing to hand it on to: the event loop takes no exceptions.
        }
    }
}

}  // namespace solvane
