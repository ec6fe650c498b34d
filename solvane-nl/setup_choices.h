#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "solvane-nl/com_port_settings.h"

namespace solvane_nl {

class TComPort;

// What the Config dialog offers and what is picked in it: the registered ports and the entry
// chosen in each of the six lists. The other five lists hold the fixed texts of
// com_port_settings.h (kBaudRateTexts, ...) in the order of their enums, so their picks are
// the enum values.
struct SetupChoices {
    std::vector<std::string> ports;   // sorted without regard to case
    std::optional<std::size_t> port;  // index into ports; none when nothing is chosen
    BaudRate baudRate = BaudRate::br4800;
    DataBits dataBits = DataBits::Eight;
    StopBits stopBits = StopBits::One;
    ParityBits parity = ParityBits::None;
    FlowControlKind flowControl = FlowControlKind::None;

    friend bool operator==(const SetupChoices&, const SetupChoices&) = default;
};

// The dialog's lists for the port, each preselecting the entry that equals the port's
// current setting. A port name that is not registered as it is spelt ("com3" where "COM3" is
// registered) leaves the port list without a choice. Throws ComPortError "Registry error
// (win error code: N)" when the list of ports cannot be read.
SetupChoices setupChoicesFor(const TComPort& port);

// Applies the picks of the dialog's OK, in the order port, baud rate, data bits, stop bits,
// parity, flow control:
// - Port: the chosen entry; when nothing is chosen the current name stays. On an open port
//   a new name (one spelt otherwise counts as new) closes the port and opens it again at
//   once; when that open fails, its error is thrown (the port stays closed) and the five
//   line settings are left as they were.
// - The five line settings as one batch, set up on an open line once. Parity changes only
//   the parity bits; the flow-control text sets the flow settings it stands for, and
//   "Custom" leaves them as they are.
void applySetupChoices(TComPort& port, const SetupChoices& picked);

}  // namespace solvane_nl
