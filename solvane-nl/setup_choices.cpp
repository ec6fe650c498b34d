/*
 * Converts between a TComPort and the setup dialog's choices. setupChoicesFor reads the port's
 * settings and its registered port names. applySetupChoices writes the picks back: first the port
 * name, then all five line settings as one SetSettings call.
 */
#include "solvane-nl/setup_choices.h"

#include <algorithm>

#include "solvane-nl/com_port.h"

namespace solvane_nl {

SetupChoices setupChoicesFor(const TComPort& port)
{
    const ComPortSettings& current = port.Settings();
    SetupChoices choices;
    choices.ports = port.RegisteredPorts();
    // An exact, case-sensitive match; without one, `choices.port` stays empty.
    const auto found = std::find(choices.ports.begin(), choices.ports.end(), current.Port);
    if (found != choices.ports.end())
        choices.port = static_cast<std::size_t>(found - choices.ports.begin());
    choices.baudRate = current.baudRate;
    choices.dataBits = current.dataBits;
    choices.stopBits = current.stopBits;
    choices.parity = current.Parity.Bits;
    choices.flowControl = flowControlKind(current.FlowControl);
    return choices;
}

void applySetupChoices(TComPort& port, const SetupChoices& picked)
{
    // The port first, on its own: a failed reopen must leave the line settings untouched.
    if (picked.port && *picked.port < picked.ports.size())
        port.SetPort(picked.ports[*picked.port]);  // the same name changes nothing

    // Read again after SetPort so the batch starts from the port's settings as they are now.
    ComPortSettings next = port.Settings();
    next.baudRate = picked.baudRate;
    next.dataBits = picked.dataBits;
    next.stopBits = picked.stopBits;
    next.Parity.Bits = picked.parity;
    applyFlowControlKind(next.FlowControl, picked.flowControl);
    port.SetSettings(next);
}

}  // namespace solvane_nl
