#pragma once

#include <memory>

#include "timesync/clock_log.h"

namespace platform {

// The name both editions' entries carry in the system's log: `journalctl -t solvane` shows
// them.
inline constexpr char kClockLogTag[] = "solvane";

// The system's log, where every clock setting and refusal goes as one line: syslog on Linux
// (the journal takes it from there), the Application event log on Windows. A log that cannot
// be reached loses the line and nothing else; the program carries on.
std::unique_ptr<timesync::ClockLog> makeClockLog();

}  // namespace platform
