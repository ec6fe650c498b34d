#pragma once

#include <string>
#include <vector>

namespace gps_sim {

using Burst = std::vector<std::string>;

// Reads a recorded receiver log and groups its lines into bursts, each ending with an RMC
// sentence of any talker ("$GPRMC", "$GNRMC", ...); lines after the last RMC form a last
// burst of their own. Lines are given without their line end (LF or CR LF); lines beginning
// with "#" (comments added to the recording) and empty lines are left out.
// Throws std::runtime_error when the file cannot be read or holds no line.
std::vector<Burst> readLogBursts(const std::string& path);

// Whether `sentence` is an RMC sentence: "$", a two-letter talker, then "RMC".
bool isRmc(const std::string& sentence);

}  // namespace gps_sim
