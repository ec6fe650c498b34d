#include "tests/window_faults/receiver_stream.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "tests/support/pty_event_loop.h"

namespace window_faults {

bool streamWhileEventsRun(testsupport::PseudoTerminal& receiver, std::string_view pattern, std::size_t total,
                          std::chrono::seconds timeout)
{
    // Whole copies of the pattern, about a megabyte, written at once: the stream stays the
    // pattern repeated, and the writer holds one block however long the stream.
    std::string block;
    while (block.size() < (1u << 20))
        block += pattern;

    std::atomic<bool> stop = false;
    std::atomic<bool> done = false;
    bool written = true;
    std::thread writer([&] {
        for (std::size_t sent = 0; sent < total && !stop;) {
            const std::size_t piece = std::min(block.size(), total - sent);
            if (!receiver.write(std::string_view(block).substr(0, piece))) {
                written = false;
                break;
            }
            sent += piece;
        }
        done = true;
    });
    const bool finished = testsupport::runEventsUntil([&] { return done.load(); }, timeout);
    stop = true;
    // A writer stuck on a full queue gives up after the write's own timeout; the loop keeps
    // reading meanwhile.
    testsupport::runEventsUntil([&] { return done.load(); }, std::chrono::seconds{30});
    writer.join();
    return finished && written;
}

bool sendWhileEventsRun(testsupport::PseudoTerminal& receiver, std::string_view bytes, std::chrono::seconds timeout)
{
    return streamWhileEventsRun(receiver, bytes, bytes.size(), timeout);
}

}  // namespace window_faults
