/*
 * Gives the local date and time on Linux: one reading of the system clock, its whole seconds split
 * by localtime_r after tzset, its remainder kept as milliseconds.
 */
#include "platform/os/real_local_time.h"

#include <time.h>

#include <chrono>

namespace platform {

namespace {

class LinuxLocalTime final : public timesync::LocalTimeSource {
public:
    timesync::LocalDateTime now() const override
    {
        using namespace std::chrono;
        // Flooring both steps keeps the millisecond field within 0 to 999, also before 1970: -0.5
        // s floors to -1 s plus 500 ms.
        const auto moment = floor<milliseconds>(system_clock::now());
        const auto wholeSeconds = floor<seconds>(moment);
        const std::time_t t = system_clock::to_time_t(wholeSeconds);

        ::tzset();
        std::tm local{};
        ::localtime_r(&t, &local);  // fails only for years beyond the range of int

        timesync::LocalDateTime result;
        result.year = local.tm_year + 1900;
        result.month = local.tm_mon + 1;
        result.day = local.tm_mday;
        result.hour = local.tm_hour;
        result.minute = local.tm_min;
        result.second = local.tm_sec;
        result.millisecond = static_cast<int>((moment - wholeSeconds).count());
        return result;
    }
};

}  // namespace

std::unique_ptr<timesync::LocalTimeSource> makeLocalTimeSource()
{
    return std::make_unique<LinuxLocalTime>();
}

}  // namespace platform
