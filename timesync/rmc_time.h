#pragma once

#include <cstdint>
#include <string_view>

#include "timesync/local_time_source.h"

namespace timesync {

// The UTC time and date of the last good "$GPRMC" sentence. Fields are not range-checked:
// whatever number a piece of the sentence holds is kept, truncated to 16 bits, and only the
// clock update rejects what forms no date and time. Owned by the main window, UI thread only.
struct GpsTime {
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t day = 0;
    std::uint16_t month = 0;  // 1 for January
    std::uint16_t year = 0;   // full year: the sentence's two digits plus 2000

    friend bool operator==(const GpsTime&, const GpsTime&) = default;
};

// The computer's local date and time, to the second, taken when a sentence was read.
struct ComputerTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;

    friend bool operator==(const ComputerTime&, const ComputerTime&) = default;
};

// How a sentence is read. Long (the English edition) demands two decimals behind the
// seconds and keeps the time one second ahead of the sentence; Short (the Dutch edition)
// takes the six time digits alone and keeps the time as sent.
enum class RmcVariant { Long, Short };

// Reads the UTC time and date out of a "$GPRMC" sentence. The sentence is single-byte text
// of any length and content; its first seven bytes are taken to be "$GPRMC," unseen. The
// time field is read at bytes 8 to 13 (and, Long, 15 and 16 must form a number too), the
// date field behind the ninth comma. Each two-byte piece must be an integer as a whole
// (timesync/integer_reading.h). True: gpsTime holds the sentence's time and date (Long: one
// second later, carried through minute, hour, day, month and year). False: the sentence is
// bad data and gpsTime is left untouched. Never reads outside the sentence.
bool ExtractRmcTime(std::string_view sentence, RmcVariant variant, GpsTime& gpsTime);

// Takes the computer's current local date and time from the source once and keeps its year,
// month, day, hour, minute and second in computerTime; the milliseconds are dropped.
void CaptureComputerTime(const LocalTimeSource& localTime, ComputerTime& computerTime);

}  // namespace timesync
