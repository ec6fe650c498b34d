#pragma once

#include <asm/termbits.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "tools/receiver/pseudo_terminal.h"

namespace testsupport {

// A pseudo-terminal pair. The test plays the receiver on the master side; the code under
// test opens slavePath() as its serial port. Closing the master makes the slave hang up, as a
// receiver that is unplugged. Throws std::system_error when no pseudo-terminal can be had.
class PseudoTerminal : public receiver::PseudoTerminal {
public:
    // Sends bytes to the slave. Blocks while the slave's input queue is full, up to the
    // timeout; false when not everything could be sent by then. May run on another thread
    // than the one reading, but only one thread may send at a time.
    bool write(std::string_view bytes, std::chrono::milliseconds timeout = std::chrono::seconds(20));

    void closeMaster() { hangUp(); }
};

// The descriptor of this process that is open on the device at path (links followed), or -1.
// Lets a test look at the serial line that a component holds without opening it again.
int openDescriptorOf(const std::string& path);

// The terminal settings of the line at path as this process has it open; nullopt when it is
// not open here.
std::optional<termios2> openLineSettings(const std::string& path);

}  // namespace testsupport
