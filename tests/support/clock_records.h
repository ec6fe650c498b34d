#pragma once

#include <cstdint>

#include "timesync/system_clock.h"

namespace testsupport {

// The clock record of a UTC date and time with day of week 0: what the clock update hands the
// system clock (milliseconds 0 unless given).
inline timesync::ClockRecord utcRecord(int year, int month, int day, int hour, int minute, int second,
                                       int millisecond = 0)
{
    timesync::ClockRecord record;
    record.wYear = static_cast<std::uint16_t>(year);
    record.wMonth = static_cast<std::uint16_t>(month);
    record.wDay = static_cast<std::uint16_t>(day);
    record.wHour = static_cast<std::uint16_t>(hour);
    record.wMinute = static_cast<std::uint16_t>(minute);
    record.wSecond = static_cast<std::uint16_t>(second);
    record.wMilliseconds = static_cast<std::uint16_t>(millisecond);
    return record;
}

}  // namespace testsupport
