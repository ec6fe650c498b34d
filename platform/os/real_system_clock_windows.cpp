// The only product source on Windows that sets the computer's clock.
#include "platform/os/real_system_clock.h"

#include <windows.h>

namespace platform {

namespace {

// Turns the process's right to set the clock (SE_SYSTEMTIME_NAME) on for the life of the
// object, and back off after: an administrator's token holds it, switched off. Without it in
// the token nothing changes, and SetSystemTime refuses (ERROR_PRIVILEGE_NOT_HELD, 1314).
class SystemTimePrivilege {
public:
    SystemTimePrivilege()
    {
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token_))
            return;
        TOKEN_PRIVILEGES wanted{};
        wanted.PrivilegeCount = 1;
        wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (!::LookupPrivilegeValueW(nullptr, SE_SYSTEMTIME_NAME, &wanted.Privileges[0].Luid))
            return;
        DWORD size = sizeof previous_;
        // Succeeds also when the token lacks the privilege (ERROR_NOT_ALL_ASSIGNED); then
        // nothing was changed and nothing needs restoring.
        if (::AdjustTokenPrivileges(token_, FALSE, &wanted, sizeof previous_, &previous_, &size)
            && ::GetLastError() == ERROR_SUCCESS)
            adjusted_ = true;
    }
    ~SystemTimePrivilege()
    {
        if (adjusted_)
            ::AdjustTokenPrivileges(token_, FALSE, &previous_, 0, nullptr, nullptr);
        if (token_)
            ::CloseHandle(token_);
    }
    SystemTimePrivilege(const SystemTimePrivilege&) = delete;
    SystemTimePrivilege& operator=(const SystemTimePrivilege&) = delete;

private:
    HANDLE token_ = nullptr;
    TOKEN_PRIVILEGES previous_{};
    bool adjusted_ = false;
};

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

    std::chrono::system_clock::time_point utcNow() const override
    {
        return std::chrono::system_clock::now();
    }

    std::error_code setSystemTime(const timesync::ClockRecord& utc) override
    {
        // The OS checks the fields itself (ERROR_INVALID_PARAMETER) and refuses without the
        // right to set the clock (ERROR_PRIVILEGE_NOT_HELD): a refusal carries that code.
        SYSTEMTIME time{};
        time.wYear = utc.wYear;
        time.wMonth = utc.wMonth;
        time.wDayOfWeek = utc.wDayOfWeek;
        time.wDay = utc.wDay;
        time.wHour = utc.wHour;
        time.wMinute = utc.wMinute;
        time.wSecond = utc.wSecond;
        time.wMilliseconds = utc.wMilliseconds;
        DWORD error = ERROR_SUCCESS;
        bool set = false;
        {
            const SystemTimePrivilege privilege;
            set = ::SetSystemTime(&time) != 0;
            error = ::GetLastError();  // the refusal's code, not that of switching the right off
        }
        if (set)
            return {};
        return std::error_code(static_cast<int>(error), std::system_category());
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
