/*
 * Connects TComPort to the settings file: loading falls back to the port's current settings, and
 * storing writes them as they are.
 */
#include "solvane-nl/com_port.h"

#include "solvane-nl/com_port_ini.h"

namespace solvane_nl {

void TComPort::LoadFromIni(const std::string& path)
{
    SetSettings(LoadComPortSettings(path, Settings()));
}

void TComPort::StoreToIni(const std::string& path) const
{
    StoreComPortSettings(path, Settings());
}

}  // namespace solvane_nl
