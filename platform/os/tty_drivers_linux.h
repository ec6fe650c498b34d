#pragma once

#include <string>
#include <string_view>

namespace platform {

// Whether the character device (major, minor) belongs to a serial terminal driver in the
// kernel's driver table (the text of /proc/tty/drivers): a serial port (driver type "serial":
// UARTs, USB serial adapters, modems) or a pseudo-terminal slave ("pty:slave"). Consoles,
// /dev/tty, /dev/ptmx and pseudo-terminal masters are not serial lines; opening them would
// take over a terminal or create one.
bool isSerialTerminalDevice(std::string_view driverTable, unsigned major, unsigned minor);

// The text of /proc/tty/drivers, read anew (drivers come and go with their modules); empty
// when it cannot be read.
std::string systemTtyDriverTable();

}  // namespace platform
