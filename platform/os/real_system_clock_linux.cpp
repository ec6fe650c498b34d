// The only product source that sets the computer's clock.
#include "platform/os/real_system_clock.h"

#include <errno.h>
#include <time.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// UTC offset in whole minutes (east positive) of the local zone at a moment.
std::int32_t utcOffsetMinutes(std::chrono::sys_seconds moment)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    if (::localtime_r(&t, &local) == nullptr)
        return 0;
    return static_cast<std::int32_t>(std::lround(static_cast<double>(local.tm_gmtoff) / 60.0));
}

class LinuxSystemClock final : public timesync::SystemClock {
public:
    std::int32_t biasMinutes() const override
    {
        return standardBiasMinutes(
            std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    }

    std::chrono::system_clock::time_point utcNow() const override
    {
        return std::chrono::system_clock::now();
    }

    std::error_code setSystemTime(const timesync::ClockRecord& utc) override
    {
        // No date and time, or one before 1970, the earliest the kernel's clock takes.
        using namespace std::chrono;
        const auto moment = timesync::clockRecordTime(utc);
        if (!moment || *moment < sys_days{1970y / January / 1})
            return std::error_code(EINVAL, std::system_category());  // what the kernel says too
        const auto sinceEpoch = moment->time_since_epoch();
        const auto wholeSeconds = floor<seconds>(sinceEpoch);
        timespec value{};
        value.tv_sec = static_cast<std::time_t>(wholeSeconds.count());
        value.tv_nsec = static_cast<long>(duration_cast<nanoseconds>(sinceEpoch - wholeSeconds).count());
        // Refused without CAP_SYS_TIME (EPERM) and beyond the range the kernel keeps (EINVAL).
        if (::clock_settime(CLOCK_REALTIME, &value) != 0)
            return std::error_code(errno, std::system_category());
        return {};
    }
};

}  // namespace

std::unique_ptr<timesync::SystemClock> makeSystemClock()
{
    return std::make_unique<LinuxSystemClock>();
}

std::int32_t standardBiasMinutes(std::chrono::sys_seconds moment)
{
    using namespace std::chrono;
    ::tzset();
    // The year in which the moment falls on the local calendar.
    const auto localMoment = moment + minutes{utcOffsetMinutes(moment)};
    const year localYear = year_month_day{floor<days>(localMoment)}.year();

    // Mid-month noon lies far from any switch between standard and daylight time.
    const auto midJanuary = sys_days{localYear / January / 15} + hours{12};
    const auto midJuly = sys_days{localYear / July / 15} + hours{12};
    const std::int32_t standardOffset =
        std::min(utcOffsetMinutes(midJanuary), utcOffsetMinutes(midJuly));
    return -standardOffset;  // UTC = local + bias
}

}  // namespace platform
