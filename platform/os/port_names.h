#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where port names are looked up. The defaults are the system's; tests and tools point them
// at folders of their own.
struct PortNameRoots {
    std::string portMap;                        // empty: platform::portMapDirectory() when used
    std::string sysClassTty = "/sys/class/tty";  // the kernel's terminal devices
    std::string dev = "/dev";                    // device nodes
};

// The number of a COM name: "COM1" to "COM254", the letters in any case, the number in
// plain decimal ("COM03" is no COM name). nullopt for any other text.
std::optional<int> comPortNumber(std::string_view name);

// The device path that a port name (a Windows port name such as "COM3", or a device name
// such as "vcom1") stands for:
// 1. an entry of the port map folder with that name, compared without regard to case: a
//    symbolic link to the device (its path in the folder is given; opening follows it). A
//    link whose device is missing still wins, so that a pinned port never opens another.
// 2. for COM1 to COM254, the serial ports of the system (sysfs; virtual consoles and serial
//    ports without a UART left out), numbered COM1, COM2, ... in the order ttyS, ttyUSB,
//    ttyACM, others, each by its number, passing over the numbers and the devices that the
//    port map already has;
// 3. otherwise the node of that name under the device folder.
// nullopt when the name can stand for no device: empty, ".", "..", or holding "/" or NUL.
std::optional<std::string> resolvePortName(std::string_view name, const PortNameRoots& roots = {});

// The port names present on the system, unsorted: the port map entries whose device is there
// (with their own spelling), then the COM names that step 2 above gives, each name once.
// The stand-in for the registry's list of serial ports.
struct PortListing {
    std::vector<std::string> names;
    int osError = 0;  // errno when a folder that exists could not be read, else 0
};
PortListing listPortNames(const PortNameRoots& roots = {});

}  // namespace platform
