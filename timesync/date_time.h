#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace timesync {

// The date-time value: a count of days as a double. The whole part counts days from
// 1899-12-30 (day 0; 2024-01-01 is 45292), the fraction is the time of day (0.5 is noon,
// one minute is 1/1440). Before day 0 the fraction is the magnitude of the time of day, so
// -1.25 is 1899-12-29 06:00. Gregorian calendar throughout.
using DateTime = double;

// Milliseconds in a day of the value: it counts every day as 24 hours.
inline constexpr std::int64_t kMsPerDay = 86'400'000;

// a / b rounded towards minus infinity (b != 0): the day a signed millisecond count falls in.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A date-time value split into calendar fields, each an unsigned 16-bit word.
struct DateTimeFields {
    std::uint16_t year = 0;
    std::uint16_t month = 0;  // 1..12
    std::uint16_t day = 0;
    std::uint16_t hour = 0;  // 0..23
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;

    friend bool operator==(const DateTimeFields&, const DateTimeFields&) = default;
};

// The user's separators, as the editions take them from the locale; they only appear in the
// message of a date and time that does not encode.
struct DateTimeSeparators {
    std::string date = "/";
    std::string time = ":";
    std::string decimal = ".";
};

// Days in the month of a year, or nullopt when the month is outside 1..12.
std::optional<unsigned> daysInMonth(int year, unsigned month);

// The value of the fields when they form a date and time: year 1..9999, month 1..12,
// day 1..days in that month, hour < 24, minute < 60, second < 60, millisecond < 1000.
std::optional<DateTime> tryEncodeDateTime(const DateTimeFields& fields);

// As tryEncodeDateTime; fields that do not form a date and time throw ConvertError
// "<quote>Y/M/D h:m:s.ms<quote> is not a valid date and time", each number in plain decimal
// and joined by the given separators. The English edition quotes with "'", the Dutch one
// with "''".
DateTime encodeDateTime(const DateTimeFields& fields, const DateTimeSeparators& separators,
                        std::string_view quote = "'");

// The fields of a value, rounded to the nearest millisecond first (a tie goes to the even
// millisecond), so a value 0.4 ms short of midnight is 00:00:00.000 of the next day and the
// hour never reads 24. A date outside the years 1..32767 gives 0 for year, month and day;
// a value that is not finite, or beyond a billion days either way, gives all fields 0.
DateTimeFields decodeDateTime(DateTime value);

// The value moved by a number of milliseconds, negative ones backwards. The arithmetic runs
// in whole milliseconds on the value rounded to the millisecond, so every carry into the
// next minute, day, month or year is exact and the result lands on a whole millisecond.
DateTime addMilliseconds(DateTime value, std::int64_t milliseconds);

inline DateTime addSeconds(DateTime value, std::int64_t seconds)
{
    return addMilliseconds(value, seconds * 1000);
}

inline DateTime addMinutes(DateTime value, std::int64_t minutes)
{
    return addMilliseconds(value, minutes * 60'000);
}

inline DateTime addDays(DateTime value, std::int64_t days)
{
    return addMilliseconds(value, days * kMsPerDay);
}

}  // namespace timesync
