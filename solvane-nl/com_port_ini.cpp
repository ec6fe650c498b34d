/*
 * Moves the port component's settings between a ComPortSettings record and the ComPort section of
 * a profile file. Loading takes one snapshot of the file and resolves each key against the current
 * record's text before turning it back into an enum with a fixed fall-back. Storing writes the
 * keys one by one through writeKey, which throws ComPortError.
 */
#include "solvane-nl/com_port_ini.h"

#include <string_view>

#include "platform/settings/profile_file.h"
#include "solvane-nl/com_port_error.h"
#include "timesync/integer_reading.h"

namespace solvane_nl {

namespace {

constexpr std::string_view kSection = "ComPort";
constexpr std::int32_t kCustomBaudRateFallback = 9600;

void writeKey(const std::string& path, std::string_view key, std::string_view value)
{
    if (platform::writeProfileString(path, kSection, key, value))
        throw ComPortError("Failed to store settings");
}

}  // namespace

ComPortSettings LoadComPortSettings(const std::string& path, const ComPortSettings& current)
{
    const platform::ProfileSnapshot file = platform::ProfileSnapshot::read(path);
    if (file.state() == platform::ProfileState::Unreadable)
        throw ComPortError("Failed to load settings");

    // Each key falls back to the current setting's text when missing; a present text that
    // names no choice takes the fixed fall-back of its key.
    const auto read = [&](std::string_view key, std::string_view fallback) {
        return file.readString(kSection, key, fallback);
    };
    // Starting from a copy keeps every field that has no key, such as buffers, timeouts,
    // DiscardNull, parity Check and Replace and the other flow fields, as current has them.
    ComPortSettings settings = current;
    settings.Port = read("Port", current.Port);
    settings.baudRate = baudRateFromText(read("BaudRate", toText(current.baudRate))).value_or(BaudRate::br9600);
    // The rate is read first, so CustomBaudRate is taken from the file only when the rate just
    // read is Custom; otherwise the copied CustomBaudRate stays.
    if (settings.baudRate == BaudRate::Custom)
        settings.CustomBaudRate = timesync::readIntegerOr(read("CustomBaudRate", ""), kCustomBaudRateFallback);
    settings.stopBits = stopBitsFromText(read("StopBits", toText(current.stopBits))).value_or(StopBits::One);
    settings.dataBits = dataBitsFromText(read("DataBits", toText(current.dataBits))).value_or(DataBits::Eight);
    settings.Parity.Bits = parityFromText(read("Parity", toText(current.Parity.Bits))).value_or(ParityBits::None);
    const FlowControlKind flow = flowControlFromText(read("FlowControl", toText(flowControlKind(current.FlowControl))))
                                     .value_or(FlowControlKind::Custom);
    // settings.FlowControl already holds the current flow, so Custom changes nothing here, while
    // Hardware, Software or None overwrite RTS, CTS and both XON/XOFF flags.
    applyFlowControlKind(settings.FlowControl, flow);
    return settings;
}

void StoreComPortSettings(const std::string& path, const ComPortSettings& settings)
{
    writeKey(path, "Port", settings.Port);
    writeKey(path, "BaudRate", toText(settings.baudRate));
    // For any other rate no CustomBaudRate is written, so a value stored earlier stays in the file
    // untouched.
    if (settings.baudRate == BaudRate::Custom)
        writeKey(path, "CustomBaudRate", std::to_string(settings.CustomBaudRate));
    writeKey(path, "StopBits", toText(settings.stopBits));
    writeKey(path, "DataBits", toText(settings.dataBits));
    writeKey(path, "Parity", toText(settings.Parity.Bits));
    writeKey(path, "FlowControl", toText(flowControlKind(settings.FlowControl)));
}

}  // namespace solvane_nl
