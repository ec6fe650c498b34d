#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/os/port_names.h"

namespace platform {

// The port names of a Windows system. The ports present are the data of the values under a
// registry key of HKEY_LOCAL_MACHINE, where the serial drivers enter the ports they serve
// ("COM3"); a name leads to the device of that name in the device namespace ("COM7" to
// \\.\COM7, "vcom1" to \\.\vcom1). Every look-up reads the key anew.
class WindowsPortDirectory : public PortDirectory {
public:
    static constexpr const wchar_t* kSerialPortsKey = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

    // key: the registry key to list, under HKEY_LOCAL_MACHINE; tests point it at their own.
    explicit WindowsPortDirectory(std::wstring key = kSerialPortsKey) : key_(std::move(key)) {}

    // nullopt also for a name holding "\", ":" or a control character: a name is never a
    // path of its own.
    std::optional<std::string> devicePath(std::string_view name) const override;
    // osError is the registry's error code when the key cannot be opened or read (2 when
    // there is no such key: no serial driver has entered a port).
    PortListing portNames() const override;

private:
    std::wstring key_;
};

}  // namespace platform
