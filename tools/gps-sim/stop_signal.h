#pragma once

#include "tools/gps-sim/options.h"

namespace gps_sim {

// SIGINT, SIGTERM and SIGHUP ask the simulator to stop. They are turned into a readable
// pipe, so that every wait (for the next burst, for room in the line) ends at once when
// one arrives and the simulator can take its port map entry away before it exits.
// Throws std::system_error when the handlers cannot be set up.
void installStopSignals();

// A descriptor that becomes readable once a stop signal has come.
int stopSignalDescriptor();

bool stopRequested();

// Waits for `duration`, or less when a stop signal comes; false when one has come.
bool pauseFor(Millis duration);

}  // namespace gps_sim
