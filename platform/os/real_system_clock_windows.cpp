// The only product source on Windows that sets the computer's clock.
#include "platform/os/real_system_clock.h"

#include <windows.h>

namespace platform {

namespace {

class WindowsSystemClock final : public timesync::SystemClock {
public:
    std::int32_t biasMinutes() const override
    {
        // Zeroed first: a record the OS leaves unfilled gives bias 0. The return value (which
        // period of the zone is in force, or failure) is not needed.
        TIME_ZONE_INFORMATION zone{};
        ::GetTimeZoneInformation(&zone);
        return static_cast<std::int32_t>(zone.Bias);
    }

    bool setSystemTime(const timesync::ClockRecord& utc) override
    {
        // The OS checks the fields itself and refuses without the right to set the clock.
        SYSTEMTIME time{};
        time.wYear = utc.wYear;
        time.wMonth = utc.wMonth;
        time.wDayOfWeek = utc.wDayOfWeek;
        time.wDay = utc.wDay;
        time.wHour = utc.wHour;
        time.wMinute = utc.wMinute;
        time.wSecond = utc.wSecond;
        time.wMilliseconds = utc.wMilliseconds;
        return ::SetSystemTime(&time) != 0;
    }
};

std::int32_t biasForYear(int year)
{
    DYNAMIC_TIME_ZONE_INFORMATION* const currentZone = nullptr;
    TIME_ZONE_INFORMATION zone{};
    if (year < 1601 || year > 30827
        || !::GetTimeZoneInformationForYear(static_cast<USHORT>(year), currentZone, &zone))
        ::GetTimeZoneInformation(&zone);
    return static_cast<std::int32_t>(zone.Bias);
}

}  // namespace

std::unique_ptr<timesync::SystemClock> makeSystemClock()
{
    return std::make_unique<WindowsSystemClock>();
}

std::int32_t standardBiasMinutes(std::chrono::sys_seconds moment)
{
    using namespace std::chrono;
    // The zone data of a year gives its standard bias directly; the moment's local year is
    // found with the bias of its UTC year (they differ only in a New Year's night).
    const int utcYear = static_cast<int>(year_month_day{floor<days>(moment)}.year());
    const auto local = moment - minutes{biasForYear(utcYear)};
    return biasForYear(static_cast<int>(year_month_day{floor<days>(local)}.year()));
}

}  // namespace platform
