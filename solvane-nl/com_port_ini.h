#pragma once

#include <string>

#include "solvane-nl/com_port_settings.h"

namespace solvane_nl {

// The port component's settings file ("GPSclock.ini"), section "ComPort".

// Reads the keys Port, BaudRate (and CustomBaudRate when it is "Custom"), StopBits, DataBits,
// Parity and FlowControl from the file at path into a copy of `current`, with the fall-back
// of each key. A missing file or key keeps the current value. Throws ComPortError
// "Failed to load settings" when the file is there but cannot be read.
ComPortSettings LoadComPortSettings(const std::string& path, const ComPortSettings& current);

// Writes the keys, in that order, into the file at path, leaving every other line of the file
// as it was. Throws ComPortError "Failed to store settings" at the first key that cannot be
// written; the keys written before it stay written.
void StoreComPortSettings(const std::string& path, const ComPortSettings& settings);

}  // namespace solvane_nl
