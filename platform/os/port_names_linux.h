#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/os/port_names.h"

namespace platform {

// The port names of a Linux system. A name leads to a device path as follows:
// 1. an entry of the port map folder with that name, compared without regard to case: a
//    symbolic link to the device (its path in the folder is given; opening follows it). A
//    link whose device is missing still wins, so that a pinned port never opens another.
// 2. for COM1 to COM254, the serial ports of the system (sysfs; virtual consoles and serial
//    ports without a UART left out), numbered COM1, COM2, ... in the order ttyS, ttyUSB,
//    ttyACM, others, each by its number, passing over the numbers and the devices that the
//    port map already has;
// 3. otherwise the node of that name under the device folder.
// The names present are the port map entries whose device is there (with their own
// spelling), then the COM names that step 2 gives. Every look-up reads the folders anew.
class LinuxPortDirectory : public PortDirectory {
public:
    // Where the names are looked up. The defaults are the system's; tests and tools point
    // them at folders of their own.
    struct Roots {
        std::string portMap;                         // empty: platform::portMapDirectory()
        std::string sysClassTty = "/sys/class/tty";  // the kernel's terminal devices
        std::string dev = "/dev";                    // device nodes
    };

    LinuxPortDirectory() = default;
    explicit LinuxPortDirectory(Roots roots) : roots_(std::move(roots)) {}

    std::optional<std::string> devicePath(std::string_view name) const override;
    // osError is errno when a folder that exists could not be read.
    PortListing portNames() const override;

    const Roots& roots() const { return roots_; }

private:
    Roots roots_;
};

}  // namespace platform
