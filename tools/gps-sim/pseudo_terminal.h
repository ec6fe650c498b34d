#pragma once

#include "tools/gps-sim/output.h"

#include <string>

namespace gps_sim {

// A new pseudo-terminal standing in for the receiver's serial line: bytes sent go in at
// the master side and are read from the slave device by whoever opens it.
//
// The simulator keeps a descriptor of the slave open itself, in raw mode, so that the line
// keeps its settings and no hang-up is seen between two programs that open it. The
// master is non-blocking: when nobody reads and the line's queue is full, send() waits
// for room at most kFullWaitMs once, then drops bytes without waiting until the line takes
// them again; so the simulator never hangs on a port nobody reads.
class PseudoTerminal : public Output {
public:
    static constexpr int kFullWaitMs = 1000;

    // Throws std::system_error when no pseudo-terminal can be had.
    PseudoTerminal();
    ~PseudoTerminal() override;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The slave device, such as /dev/pts/3.
    const std::string& slavePath() const { return slavePath_; }

    bool send(std::string_view bytes) override;

    // Closes both sides: readers of the slave see the line hang up.
    void hangUp() override;

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    bool dropping_ = false;  // the last send found the line full and gave up waiting
};

}  // namespace gps_sim
