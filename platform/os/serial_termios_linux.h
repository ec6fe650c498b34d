#pragma once

#include <asm/termbits.h>

#include "platform/os/serial_line.h"

namespace platform {

// The Linux terminal settings that set a line up as `settings` says, starting from the
// line's current ones (fields this layer does not govern, such as the line discipline, keep
// their values). Raw: no echo, no signals, no line editing, no translation of CR or LF, no
// output processing. A read returns as soon as one byte is there. Standard rates are set by
// name, any other through the driver's free rate (BOTHER); the input rate follows the output
// rate. Mark and space parity use CMSPAR.
termios2 lineTermios(const termios2& current, const LineSettings& settings);

}  // namespace platform
