#pragma once

#include <string>

namespace platform {

// The port map folder: $XDG_CONFIG_HOME/solvane/ports, or ~/.config/solvane/ports when
// XDG_CONFIG_HOME is unset, empty or not an absolute path (HOME from the environment, else
// the password entry).
// Its entries are symbolic links named after Windows port names ("COM3" -> /dev/ttyUSB0).
// The folder may not exist; nothing here creates it.
std::string portMapDirectory();

}  // namespace platform
