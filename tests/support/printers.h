#pragma once

// Readable failure messages for the time records: GoogleTest finds these by argument-
// dependent lookup, so they live in the records' namespace.

#include <ostream>

#include "timesync/date_time.h"
#include "timesync/rmc_time.h"
#include "timesync/system_clock.h"

namespace timesync {

inline void PrintTo(const GpsTime& t, std::ostream* os)
{
    *os << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':' << t.second;
}

inline void PrintTo(const ComputerTime& t, std::ostream* os)
{
    *os << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':' << t.second;
}

inline void PrintTo(const DateTimeFields& t, std::ostream* os)
{
    *os << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':' << t.second << '.'
        << t.millisecond;
}

inline void PrintTo(const ClockRecord& r, std::ostream* os)
{
    *os << r.wYear << '-' << r.wMonth << '-' << r.wDay << " (day of week " << r.wDayOfWeek << ") " << r.wHour << ':'
        << r.wMinute << ':' << r.wSecond << '.' << r.wMilliseconds;
}

}  // namespace timesync
