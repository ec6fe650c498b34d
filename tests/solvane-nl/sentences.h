#pragma once

#include <string>
#include <string_view>

namespace solvane_nl_test {

// A "$GPRMC" sentence with its line end, carrying the time field `time` (hhmmss[.ss]) and
// the date field `date` (ddmmyy). The checksum is not checked by anything that reads it.
inline std::string rmc(std::string_view time, std::string_view date)
{
    return "$GPRMC," + std::string(time) + ",A,5213.025,N,00527.104,E,000.0,000.0," + std::string(date)
        + ",001.1,W*6A\r\n";
}

// A "$GPGGA" sentence: it closes the "$GPRMC" packet before it with its "$G".
inline std::string gga(std::string_view time)
{
    return "$GPGGA," + std::string(time) + ",5213.025,N,00527.104,E,1,08,0.9,1.2,M,46.9,M,,*47\r\n";
}

}  // namespace solvane_nl_test
