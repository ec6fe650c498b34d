#include "platform/os/real_local_time.h"

#include <windows.h>

namespace platform {

namespace {

class WindowsLocalTime final : public timesync::LocalTimeSource {
public:
    timesync::LocalDateTime now() const override
    {
        // The system's clock in the zone Windows is set to, daylight saving time included.
        SYSTEMTIME local{};
        ::GetLocalTime(&local);
        timesync::LocalDateTime result;
        result.year = local.wYear;
        result.month = local.wMonth;
        result.day = local.wDay;
        result.hour = local.wHour;
        result.minute = local.wMinute;
        result.second = local.wSecond;
        result.millisecond = local.wMilliseconds;
        return result;
    }
};

}  // namespace

std::unique_ptr<timesync::LocalTimeSource> makeLocalTimeSource()
{
    return std::make_unique<WindowsLocalTime>();
}

}  // namespace platform
