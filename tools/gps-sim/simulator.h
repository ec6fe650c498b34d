#pragma once

#include "tools/gps-sim/log_bursts.h"
#include "tools/gps-sim/options.h"
#include "tools/gps-sim/output.h"

#include <vector>

namespace gps_sim {

// How a run ended.
enum class RunEnd {
    Done,      // the count of bursts or the log is done
    Stopped,   // a stop signal came, or the reader went away
    HungUp,    // the hang-up fault closed the line
};

// Sends bursts to `output` as the options say until the count, the log, the hang-up time or
// a stop signal ends the run. `log` holds the bursts to replay, empty for made-up sentences.
// Throws std::system_error when the output fails.
RunEnd runSimulation(const Options& options, const std::vector<Burst>& log, Output& output);

}  // namespace gps_sim
