#include "timesync/display_texts.h"

#include <cstdint>

#include "timesync/shared_texts.h"

namespace timesync {

namespace {

std::string twoDigitNumber(std::uint16_t value)
{
    return TwoDigits(std::to_string(value));
}

// "dd/mm/yyyy  hh:mm:ss": the year at its own length, every other number at least two digits.
std::string dateAndTime(std::uint16_t day, std::uint16_t month, std::uint16_t year, std::uint16_t hour,
                        std::uint16_t minute, std::uint16_t second)
{
    return twoDigitNumber(day) + "/" + twoDigitNumber(month) + "/" + std::to_string(year) + "  " +
           twoDigitNumber(hour) + ":" + twoDigitNumber(minute) + ":" + twoDigitNumber(second);
}

}  // namespace

std::string TwoDigits(std::string_view text)
{
    // A leading zero for a single digit. (Built by appending: "0" + std::string at -O2 draws
    // GCC 12's false -Wrestrict inside std::string, GCC bug 105329.)
    std::string digits(text.size() >= 2 ? 0 : 1, '0');
    digits += text;
    return digits;
}

std::string FormatComputerTime(const ComputerTime& c, ClockMode clockMode)
{
    return dateAndTime(c.day, c.month, c.year, c.hour, c.minute, c.second) +
           " " + std::string(clockMode == ClockMode::Utc ? kUtcText : kLocalText);
}

std::string FormatGpsTime(const GpsTime& g, bool saveTime, const ComputerTime& c)
{
    if (saveTime)
        return dateAndTime(c.day, c.month, c.year, g.hour, g.minute, g.second) + " " + std::string(kUtcText);
    return FormatGpsTime(g);
}

std::string FormatGpsTime(const GpsTime& g)
{
    return dateAndTime(g.day, g.month, g.year, g.hour, g.minute, g.second) + " " + std::string(kUtcText);
}

std::string_view label1Caption(bool saveTime)
{
    return saveTime ? "Computer date/GPS time" : "GPS date and time";
}

}  // namespace timesync
