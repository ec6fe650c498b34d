#pragma once

#include "platform/os/serial_line.h"
#include "solvane-nl/com_port_settings.h"

namespace solvane_nl {

// How the port component's settings set the line up: the rate of the baud text (or
// CustomBaudRate), data bits, parity (tested only with Parity.Check), stop bits; hardware
// handshake when OutCTSFlow is on or RTS is "Handshake"; XON/XOFF each way as asked; DTR
// asserted unless "Disable"; RTS asserted only when "Enable" ("Toggle" rests inactive).
// OutDSRFlow and DSRSensitivity are left out on every system: the serial line offers only
// what both systems can do, and a Linux terminal has no DSR flow control.
platform::LineSettings lineSettingsFor(const ComPortSettings& settings);

}  // namespace solvane_nl
