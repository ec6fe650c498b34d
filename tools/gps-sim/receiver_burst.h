#pragma once

#include "tools/gps-sim/options.h"

#include <string>
#include <vector>

namespace gps_sim {

// How the made-up sentences deviate from a healthy receiver's.
struct BurstFaults {
    bool wholeSeconds = false;  // time fields hhmmss instead of hhmmss.ss
    bool statusVoid = false;    // no fix: status V, empty position
    bool rollover = false;      // date 1024 weeks early
};

// One second's output of a receiver at a fixed position, for the UTC time `time`:
// GGA, GSA, three GSV, RMC and VTG, talker GP, each with its checksum and without a line end.
std::vector<std::string> receiverBurst(UtcMillis time, const BurstFaults& faults);

}  // namespace gps_sim
