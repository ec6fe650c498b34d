/*
 * Builds one second's sentences for a receiver at a fixed position, with time and date fields from
 * the given UTC time and fixed satellite data. The faults change only the form of the time field,
 * the date, and whether the sentences report a fix.
 */
#include "tools/gps-sim/receiver_burst.h"

#include "tools/receiver/nmea_sentence.h"

namespace gps_sim {

namespace {

using namespace std::chrono;
using receiver::nmeaSentence;

// GPS weeks count modulo 1024 in the old navigation message, so a receiver that gets the
// epoch wrong reports a date exactly this much early.
constexpr days kWeekRollover{1024 * 7};

}  // namespace

std::vector<std::string> receiverBurst(UtcMillis time, const BurstFaults& faults)
{
    const std::string hms = receiver::timeField(time, faults.wholeSeconds);
    // floor<days> drops the time of day, so only the date is shifted. The rollover takes 7168 days
    // off, which leaves the time field unchanged and shows only in RMC, the one sentence that
    // carries the date.
    const std::string date = receiver::dateField(floor<days>(time) - (faults.rollover ? kWeekRollover : days(0)));
    if (faults.statusVoid) {
        return {
            nmeaSentence("GPGGA," + hms + ",,,,,0,00,99.99,,,,,,"),
            nmeaSentence("GPGSA,A,1,,,,,,,,,,,,,99.99,99.99,99.99"),
            nmeaSentence("GPGSV,3,1,11,04,43,102,,05,21,045,,09,63,270,,12,35,310,"),
            nmeaSentence("GPGSV,3,2,11,24,18,150,,25,55,205,,29,12,330,,31,08,020,"),
            nmeaSentence("GPGSV,3,3,11,02,05,080,,14,02,240,,20,01,175,"),
            nmeaSentence("GPRMC," + hms + ",V,,,,,,," + date + ",,,N"),
            nmeaSentence("GPVTG,,,,,,,,,N"),
        };
    }
    return {
        nmeaSentence("GPGGA," + hms + ",5205.1234,N,00507.5678,E,1,08,0.9,12.3,M,46.9,M,,"),
        nmeaSentence("GPGSA,A,3,04,05,09,12,24,25,29,31,,,,,1.8,0.9,1.5"),
        nmeaSentence("GPGSV,3,1,11,04,43,102,44,05,21,045,40,09,63,270,46,12,35,310,42"),
        nmeaSentence("GPGSV,3,2,11,24,18,150,38,25,55,205,45,29,12,330,35,31,08,020,33"),
        nmeaSentence("GPGSV,3,3,11,02,05,080,,14,02,240,,20,01,175,"),
        nmeaSentence("GPRMC," + hms + ",A,5205.1234,N,00507.5678,E,0.02,0.00," + date + ",,,A"),
        nmeaSentence("GPVTG,0.00,T,,M,0.02,N,0.04,K,A"),
    };
}

}  // namespace gps_sim
