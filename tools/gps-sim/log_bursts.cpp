/*
 * Splits a recorded NMEA log into bursts of lines, closing a burst at each RMC sentence. isRmc
 * decides where a burst ends. readLogBursts strips line ends, drops comments and blank lines, and
 * keeps any lines after the last RMC as a final burst.
 */
#include "tools/gps-sim/log_bursts.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace gps_sim {

bool isRmc(const std::string& sentence)
{
    return sentence.size() >= 6 && sentence[0] == '$' && sentence.compare(3, 3, "RMC") == 0;
}

std::vector<Burst> readLogBursts(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));

    std::vector<Burst> bursts;
    Burst burst;
    for (std::string line; std::getline(file, line);) {
        // Binary mode keeps the CR of a CR LF ending, so it is dropped here; a line holding only
        // CR then counts as empty.
        if (line.ends_with('\r'))
            line.pop_back();
        if (line.empty() || line.starts_with('#'))
            continue;
        const bool ends = isRmc(line);
        burst.push_back(std::move(line));
        if (ends)
            bursts.push_back(std::exchange(burst, {}));
    }
    if (file.bad())
        throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    if (!burst.empty())
        bursts.push_back(std::move(burst));
    if (bursts.empty())
        throw std::runtime_error(path + " holds no sentence to send");
    return bursts;
}

}  // namespace gps_sim
