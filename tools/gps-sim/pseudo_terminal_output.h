#pragma once

#include "tools/gps-sim/output.h"
#include "tools/receiver/pseudo_terminal.h"

#include <string>

namespace gps_sim {

// Output to a new pseudo-terminal standing in for the receiver's serial line.
//
// The simulator keeps a descriptor of the slave open itself, raw at 4800 baud, so that the
// line keeps its settings and no hang-up is seen between two programs that open it. When
// nobody reads and the line's queue is full, send() waits for room at most kFullWaitMs once,
// then drops bytes without waiting until the line takes them again; so the simulator never
// hangs on a port nobody reads.
class PseudoTerminalOutput : public Output {
public:
    static constexpr int kFullWaitMs = 1000;

    // Throws std::system_error when no pseudo-terminal can be had.
    PseudoTerminalOutput();

    // The slave device, such as /dev/pts/3.
    const std::string& slavePath() const { return line_.slavePath(); }

    bool send(std::string_view bytes) override;

    // Closes both sides: readers of the slave see the line hang up.
    void hangUp() override;

private:
    receiver::PseudoTerminal line_{receiver::PseudoTerminal::Slave::HeldRaw};
    bool dropping_ = false;  // the last send found the line full and gave up waiting
};

}  // namespace gps_sim
