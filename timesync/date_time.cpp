/*
 * Converts between the day-count date-time value and calendar fields, and moves values by whole
 * milliseconds. Every path goes through one linear millisecond count from day 0: a value is
 * rounded half-even to the millisecond, then split into its truncated whole day and the magnitude
 * of its time of day. fromLinearMilliseconds rebuilds a value the same way, so carries across
 * minutes, days and months are integer arithmetic. Calendar work is left to std::chrono's
 * sys_days, and encodeDateTime wraps tryEncodeDateTime, adding the ConvertError message.
 */
#include "timesync/date_time.h"

#include <chrono>
#include <cmath>

#include "timesync/convert_error.h"

namespace timesync {

namespace {

using namespace std::chrono;

// Day 0 of the date-time value.
constexpr sys_days kDayZero = sys_days{year{1899} / December / 30};

// Values beyond this many days either way are not dates; keeping to it also keeps every
// millisecond count far inside 64 bits.
constexpr double kLargestDays = 1e9;

std::int64_t roundHalfEven(double x)
{
    // On an exact .5 the result is rebuilt as twice the rounded half: 2.5 gives 2*round(1.25) = 2,
    // and 3.5 gives 2*round(1.75) = 4.
    double rounded = std::round(x);  // ties away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5)
        rounded = 2.0 * std::round(x / 2.0);
    return static_cast<std::int64_t>(rounded);
}

bool isRepresentable(DateTime value)
{
    return std::isfinite(value) && std::fabs(value) <= kLargestDays;
}

// The value as a plain count of milliseconds from 1899-12-30 00:00, after rounding to the
// millisecond. Day and time of day are taken apart the way the value stores them: the day
// is the whole part truncated towards zero, the time of day is the magnitude of the rest.
std::int64_t toLinearMilliseconds(DateTime value)
{
    // Example: -1.25 gives ms -108,000,000, day -1 (truncated) and msOfDay 21,600,000, so linear
    // is -64,800,000, which is 1899-12-29 06:00.
    const std::int64_t ms = roundHalfEven(value * static_cast<double>(kMsPerDay));
    const std::int64_t day = ms / kMsPerDay;
    const std::int64_t msOfDay = std::abs(ms % kMsPerDay);
    return day * kMsPerDay + msOfDay;
}

DateTime fromLinearMilliseconds(std::int64_t linear)
{
    // Inverse of toLinearMilliseconds. For -64,800,000, day is -1 and timeOfDay is 0.25; the day
    // is negative, so the fraction is subtracted, giving -1.25.
    const std::int64_t day = floorDiv(linear, kMsPerDay);
    const double timeOfDay = static_cast<double>(linear - day * kMsPerDay) / static_cast<double>(kMsPerDay);
    const double wholeDays = static_cast<double>(day);
    return day >= 0 ? wholeDays + timeOfDay : wholeDays - timeOfDay;
}

std::string decimal(unsigned value)
{
    return std::to_string(value);
}

}  // namespace

std::optional<unsigned> daysInMonth(int yearNumber, unsigned monthNumber)
{
    // std::chrono::month keeps only 8 bits: 257 would pass as January.
    if (monthNumber < 1 || monthNumber > 12)
        return std::nullopt;
    const year y{yearNumber};
    const month m{monthNumber};
    if (!y.ok() || !m.ok())
        return std::nullopt;
    // The last day follows leap years, so February 2024 gives 29.
    return static_cast<unsigned>(year_month_day_last{y, month_day_last{m}}.day());
}

std::optional<DateTime> tryEncodeDateTime(const DateTimeFields& f)
{
    // std::chrono takes years up to 32767, so this range is narrower than the one daysInMonth
    // accepts.
    if (f.year < 1 || f.year > 9999)
        return std::nullopt;
    const auto lastDay = daysInMonth(f.year, f.month);
    if (!lastDay || f.day < 1 || f.day > *lastDay)
        return std::nullopt;
    if (f.hour >= 24 || f.minute >= 60 || f.second >= 60 || f.millisecond >= 1000)
        return std::nullopt;

    const year_month_day date{year{f.year}, month{f.month}, day{f.day}};
    const std::int64_t dayNumber = (sys_days{date} - kDayZero).count();
    const std::int64_t msOfDay =
        ((std::int64_t{f.hour} * 60 + f.minute) * 60 + f.second) * 1000 + f.millisecond;
    return fromLinearMilliseconds(dayNumber * kMsPerDay + msOfDay);
}

DateTime encodeDateTime(const DateTimeFields& f, const DateTimeSeparators& separators, std::string_view quote)
{
    if (const auto value = tryEncodeDateTime(f))
        return *value;
    // The numbers are not padded: 2024, 2, 30, 12, 0, 0 and 0 with the default separators read
    // '2024/2/30 12:0:0.0'.
    const std::string shown = decimal(f.year) + separators.date + decimal(f.month) + separators.date +
                              decimal(f.day) + " " + decimal(f.hour) + separators.time + decimal(f.minute) +
                              separators.time + decimal(f.second) + separators.decimal + decimal(f.millisecond);
    throw ConvertError(std::string(quote) + shown + std::string(quote) + " is not a valid date and time");
}

DateTimeFields decodeDateTime(DateTime value)
{
    DateTimeFields fields;
    if (!isRepresentable(value))
        return fields;

    const std::int64_t linear = toLinearMilliseconds(value);
    const std::int64_t dayNumber = floorDiv(linear, kMsPerDay);
    // floorDiv keeps msOfDay in 0 up to kMsPerDay - 1, so the hour stays at 23 or below even
    // before day 0.
    std::int64_t msOfDay = linear - dayNumber * kMsPerDay;

    fields.hour = static_cast<std::uint16_t>(msOfDay / 3'600'000);
    msOfDay %= 3'600'000;
    fields.minute = static_cast<std::uint16_t>(msOfDay / 60'000);
    msOfDay %= 60'000;
    fields.second = static_cast<std::uint16_t>(msOfDay / 1000);
    fields.millisecond = static_cast<std::uint16_t>(msOfDay % 1000);

    constexpr sys_days kFirstDate = sys_days{year{1} / January / 1};
    constexpr sys_days kLastDate = sys_days{year::max() / December / 31};
    const std::int64_t firstDay = (kFirstDate - kDayZero).count();
    const std::int64_t lastDay = (kLastDate - kDayZero).count();
    // Outside years 1..32767 the date stays 0 while the time of day is still filled in.
    if (dayNumber >= firstDay && dayNumber <= lastDay) {
        const year_month_day date{kDayZero + days{dayNumber}};
        fields.year = static_cast<std::uint16_t>(static_cast<int>(date.year()));
        fields.month = static_cast<std::uint16_t>(static_cast<unsigned>(date.month()));
        fields.day = static_cast<std::uint16_t>(static_cast<unsigned>(date.day()));
    }
    return fields;
}

DateTime addMilliseconds(DateTime value, std::int64_t milliseconds)
{
    // A value that is not finite, or beyond a billion days, comes back unchanged.
    if (!isRepresentable(value))
        return value;
    return fromLinearMilliseconds(toLinearMilliseconds(value) + milliseconds);
}

}  // namespace timesync
