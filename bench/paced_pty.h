#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/receiver/pseudo_terminal.h"

namespace bench {

// How bytes go into the pseudo-terminal. A pseudo-terminal takes any rate and passes bytes
// at once, so the rate is imitated: each byte goes in at the time a UART at `baud` (8N1: ten
// bit times a byte) would have delivered its last bit after the first byte's. Bytes that fall
// due within one `tickNs` of each other go in with one write (0: every byte at its own time,
// as a UART without FIFO; a USB adapter delivers every millisecond). Baud 0 writes
// everything at once.
struct Pace {
    std::uint32_t baud = 0;
    std::int64_t tickNs = 0;

    std::int64_t byteNs() const { return baud == 0 ? 0 : 10'000'000'000LL / baud; }
};

// A pseudo-terminal pair: the program under test opens slavePath() as its serial port; the
// benchmark plays the receiver on the master side. The benchmark keeps a descriptor of the
// slave side too, raw from the start (no echo back to the master before the program sets the
// line up), never reading from it, to see how many bytes wait unread in its input queue.
// One thread.
class PacedPty {
public:
    PacedPty() = default;  // throws std::system_error

    const std::string& slavePath() const { return pty_.slavePath(); }

    struct Written {
        std::vector<std::int64_t> marks;  // per requested index: monotonic ns just before the
                                          // write that carried that byte
        std::int64_t lateNs = 0;          // how much later than due the last byte went in
        std::int64_t endDueNs = 0;        // when the byte after the last would be due
    };

    // Writes `bytes` paced from `firstDueNs` on (monotonic; 0: now). Waits while the
    // pseudo-terminal is full. Throws std::runtime_error when a write fails.
    Written write(std::string_view bytes, Pace pace, const std::vector<std::size_t>& marks = {},
                  std::int64_t firstDueNs = 0);

    // Bytes waiting in the slave side's input queue, not yet read by the program.
    std::size_t waiting() const;

private:
    receiver::PseudoTerminal pty_{receiver::PseudoTerminal::Slave::HeldRaw};
};

}  // namespace bench
