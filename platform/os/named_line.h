#pragma once

#include <string_view>

#include "platform/os/port_names.h"
#include "platform/os/serial_line.h"

namespace platform {

// Opens `line` with `settings` on the device that the port name leads to in `ports`, as
// SerialLine::open does. A name that can stand for no device fails as a missing device would:
// SerialError at stage Open with ENOENT and the OS message for it, so that each component
// words it as its own "cannot open".
void openNamedLine(SerialLine& line, const PortDirectory& ports, std::string_view name, const LineSettings& settings);

}  // namespace platform
