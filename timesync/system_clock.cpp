#include "timesync/system_clock.h"

namespace timesync {

std::optional<std::chrono::sys_time<std::chrono::milliseconds>> clockRecordTime(const ClockRecord& utc)
{
    using namespace std::chrono;
    // std::chrono::year keeps a 16-bit signed number, month and day only 8 bits: 65535 would
    // pass as the year -1, 257 as the first.
    if (utc.wYear < 1 || utc.wYear > 32767 || utc.wMonth > 12 || utc.wDay > 31)
        return std::nullopt;
    const year_month_day date{year{utc.wYear}, month{utc.wMonth}, day{utc.wDay}};
    if (!date.ok() || utc.wHour > 23 || utc.wMinute > 59 || utc.wSecond > 59 || utc.wMilliseconds > 999)
        return std::nullopt;
    return sys_days{date} + hours{utc.wHour} + minutes{utc.wMinute} + seconds{utc.wSecond}
        + milliseconds{utc.wMilliseconds};
}

}  // namespace timesync
