#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <system_error>

namespace timesync {

// The operating system's clock record: eight unsigned 16-bit fields in this order. It
// carries UTC. wDayOfWeek is ignored when the clock is set.
struct ClockRecord {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;  // 1..12
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;  // 0..23
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;

    friend bool operator==(const ClockRecord&, const ClockRecord&) = default;
};

// The moment a clock record names (UTC), or nothing when its fields are no date and time:
// year 1 to 32767, month 1 to 12, a day the month has, hour 0 to 23, minute and second 0 to
// 59, milliseconds 0 to 999. wDayOfWeek is ignored. Whether the system's clock takes that
// moment is the system's business (Linux: none before 1970).
std::optional<std::chrono::sys_time<std::chrono::milliseconds>> clockRecordTime(const ClockRecord& utc);

// What the clock update needs of the operating system. One implementation per OS lives in
// platform/; tests use a recording fake and never the real one.
class SystemClock {
public:
    virtual ~SystemClock() = default;

    // The standard-time zone bias in minutes, such that UTC = local time + bias: positive
    // west of Greenwich (New York +300), negative east of it (Sydney -600). Daylight saving
    // time never enters it.
    virtual std::int32_t biasMinutes() const = 0;

    // The computer's clock now, in UTC.
    virtual std::chrono::system_clock::time_point utcNow() const = 0;

    // Sets the system clock to the UTC time of the record. No error when the OS accepted it;
    // else the OS's own error, which says why it refused (typically: no right to set the
    // clock, EPERM on Linux).
    virtual std::error_code setSystemTime(const ClockRecord& utc) = 0;
};

}  // namespace timesync
