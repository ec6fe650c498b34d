/*
 * Looks up the port name's device path in the directory and opens the line on it, with the error
 * raised for an unusable name.
 */
#include "platform/os/named_line.h"

#include <cerrno>

namespace platform {

void openNamedLine(SerialLine& line, const PortDirectory& ports, std::string_view name, const LineSettings& settings)
{
    const auto path = ports.devicePath(name);
    // Only an unusable name gets here; a name for an absent device fails inside open.
    if (!path)
        throw SerialError(SerialError::Stage::Open, ENOENT, osErrorMessage(ENOENT));
    line.open(*path, settings);
}

}  // namespace platform
