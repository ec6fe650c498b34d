#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "timesync/system_clock.h"

namespace platform {

// The computer's real clock. Its setSystemTime changes the clock of the whole machine when
// the process has the right to (CAP_SYS_TIME on Linux), so only the programs construct it:
// tests use a recording fake in-process and run the programs through the clock harness.
// Call from the UI thread (the zone functions of the C library are not thread-safe).
std::unique_ptr<timesync::SystemClock> makeSystemClock();

// The standard-time bias in minutes of the zone in force (TZ, else the system zone) for the
// year in which `moment` falls locally, such that UTC = local time + bias: Sydney -600,
// New York +300, Amsterdam -60, Dublin 0, UTC 0. It is the smaller of the zone's UTC
// offsets in mid-January and mid-July of that year, negated: daylight saving time adds to
// the offset whichever half of the year it falls in, and whatever the zone data calls
// "daylight" (Dublin's data calls its winter time daylight time). Re-reads TZ (tzset).
std::int32_t standardBiasMinutes(std::chrono::sys_seconds moment);

}  // namespace platform
