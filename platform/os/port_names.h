#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The number of a COM name: "COM1" to "COM254", the letters in any case, the number in
// plain decimal ("COM03" is no COM name). nullopt for any other text.
std::optional<int> comPortNumber(std::string_view name);

// The port names present on a system, unsorted, each name once.
struct PortListing {
    std::vector<std::string> names;
    int osError = 0;  // the OS error number when the list could not be read, else 0
};

// Where port names lead: the stand-in for the system's list of serial ports and for the
// names under which they are opened. A port name is a Windows port name such as "COM3" or a
// device name such as "vcom1"; each system has its own rules (port_names_linux.h), and tests
// hand the components a directory that leads to their pseudo-terminals.
class PortDirectory {
public:
    virtual ~PortDirectory() = default;

    // The device path that a port name stands for, to open the line with. nullopt when the
    // name can stand for no device: empty, ".", "..", or holding "/" or NUL. A name that
    // leads to no present device still gives a path, whose open then fails.
    virtual std::optional<std::string> devicePath(std::string_view name) const = 0;

    // The port names present on the system.
    virtual PortListing portNames() const = 0;
};

// The port directory of the system the program runs on. Lives for the whole run.
const PortDirectory& systemPortDirectory();

}  // namespace platform
