#pragma once

#include <string>

#include "solvane-nl/com_port_settings.h"

namespace solvane_nl {

// The port component's settings file ("GPSclock.ini"), section "ComPort". Both calls open the
// file for the one operation and release it before returning, also on failure; both block on
// disk I/O and are made on the user-interface thread.

// Reads the keys Port, BaudRate (and CustomBaudRate when it is "Custom"), StopBits, DataBits,
// Parity and FlowControl from the file at path into a copy of `current`, with the fall-back
// of each key. A missing file or key keeps the current value; a text that names no choice
// gives "9600", "1", "8", "None" and, for FlowControl, "Custom", which leaves the flow
// settings as they are. CustomBaudRate is read by the integer reading; missing or no number,
// it is 9600 whatever the current value. A key present with an empty value counts as present.
// Throws ComPortError "Failed to load settings" when the file is there but cannot be read, as
// when another user's link stands in its place.
ComPortSettings LoadComPortSettings(const std::string& path, const ComPortSettings& current);

// Writes the keys, in that order (CustomBaudRate only when the rate is "Custom"), into the file
// at path, each by a write of its own, leaving every other line of the file as it was and
// creating the file and section as needed. Throws ComPortError "Failed to store settings" at
// the first key that cannot be written; the keys written before it stay written.
void StoreComPortSettings(const std::string& path, const ComPortSettings& settings);

}  // namespace solvane_nl
