#include "solvane-nl/setup_choices.h"

#include <algorithm>

#include "solvane-nl/com_port.h"

namespace solvane_nl {

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

SetupChoices setupChoicesFor(const TComPort& port)
{
    const ComPortSettings& current = port.Settings();
    SetupChoices choices;
    choices.ports = port.RegisteredPorts();
    // An exact match first: the port map may hold names that differ in case only.
    auto found = std::find(choices.ports.begin(), choices.ports.end(), current.Port);
    if (found == choices.ports.end())
        found = std::find_if(choices.ports.begin(), choices.ports.end(),
                             [&](const std::string& name) { return sameIgnoringCase(name, current.Port); });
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
    if (picked.port && *picked.port < picked.ports.size()) {
        const std::string& name = picked.ports[*picked.port];
        if (!sameIgnoringCase(name, port.Settings().Port))
            port.SetPort(name);
    }

    ComPortSettings next = port.Settings();
    next.baudRate = picked.baudRate;
    next.dataBits = picked.dataBits;
    next.stopBits = picked.stopBits;
    next.Parity.Bits = picked.parity;
    applyFlowControlKind(next.FlowControl, picked.flowControl);
    port.SetSettings(next);
}

}  // namespace solvane_nl
