/*
 * Turns a UTC clock record into a millisecond time point, or nullopt when a field is out of range,
 * the date does not exist or it lies before 1970.
 */
#include "platform/os/real_system_clock.h"

namespace platform {

std::optional<std::chrono::sys_time<std::chrono::milliseconds>>
clockRecordTime(const timesync::ClockRecord& utc)
{
    using namespace std::chrono;
    // std::chrono::month and day keep only 8 bits: 257 would pass as 1.
    if (utc.wMonth > 12 || utc.wDay > 31)
        return std::nullopt;
    const year_month_day date{year{utc.wYear}, month{utc.wMonth}, day{utc.wDay}};
    // ok() turns away days past the month's end, such as 30 February.
    if (!date.ok() || utc.wHour > 23 || utc.wMinute > 59 || utc.wSecond > 59
        || utc.wMilliseconds > 999)
        return std::nullopt;

    const sys_time<milliseconds> moment = sys_days{date} + hours{utc.wHour}
        + minutes{utc.wMinute} + seconds{utc.wSecond} + milliseconds{utc.wMilliseconds};
    if (moment < sys_days{1970y / January / 1})
        return std::nullopt;
    return moment;
}

}  // namespace platform
