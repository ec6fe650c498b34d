#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

#include "tests/support/pty.h"

namespace window_faults {

// Sends `total` bytes to the window's port: `pattern` over and over, the last copy cut short.
// A thread of its own writes them as fast as the pseudo-terminal takes them, while this
// thread runs the Qt event loop (which reads them); returns when everything is written, or
// when the timeout has passed. True when everything was written.
bool streamWhileEventsRun(testsupport::PseudoTerminal& receiver, std::string_view pattern, std::size_t total,
                          std::chrono::seconds timeout);

// The same for one text, sent once.
bool sendWhileEventsRun(testsupport::PseudoTerminal& receiver, std::string_view bytes,
                        std::chrono::seconds timeout = std::chrono::seconds{30});

}  // namespace window_faults
