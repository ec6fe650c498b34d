#pragma once

#include <chrono>
#include <string>
#include <system_error>

#include "timesync/system_clock.h"

namespace timesync {

// One clock setting, accepted or refused, as it goes into the computer's log.
struct ClockLogEntry {
    ClockRecord utc;       // the time handed to the system clock, in UTC
    bool utcMode = false;  // the UTC/Local choice: true for UTC, false for Local
    // The time set minus the computer's UTC clock read just before the setting: positive when
    // the computer was behind, negative when it was ahead. In UTC mode the time set carries
    // the zone's bias, and so does this difference.
    std::chrono::milliseconds gpsMinusComputer{0};
    std::error_code refusal;  // the system's reason when it refused; empty when it accepted
};

// Where every clock setting is reported, one entry per setting: the system's log on the
// computer (platform/), a recording sink in tests. Called on the UI thread; must not throw.
class ClockLog {
public:
    virtual ~ClockLog() = default;
    virtual void write(const ClockLogEntry& entry) = 0;
};

// The entry as one line of text:
//   clock set: 2024-06-30 13:00:01.000 UTC, mode Local, GPS minus computer +1.250 s
//   clock not set: 2024-06-30 13:00:01.000 UTC, mode UTC, GPS minus computer -3599.000 s;
//     refused: Operation not permitted (error 1)
// (the second on one line).
std::string clockLogLine(const ClockLogEntry& entry);

}  // namespace timesync
