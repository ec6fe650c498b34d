#include "timesync/clock_update.h"

#include <chrono>
#include <cstdint>

#include "timesync/date_time.h"

namespace timesync {

namespace {

constexpr std::int64_t kMsPerMinute = 60'000;
constexpr std::int64_t kMsPerHalfDay = kMsPerDay / 2;

// The two editions word the same error with different quotes around the date and time.
std::string_view errorQuote(RmcVariant variant)
{
    return variant == RmcVariant::Long ? "'" : "''";
}

DateTime updateValue(const ClockUpdateInput& in, const DateTimeSeparators& separators)
{
    const bool computerDate = in.variant == RmcVariant::Long && in.saveTime;
    DateTimeFields fields;
    fields.year = computerDate ? in.computerTime.year : in.gpsTime.year;
    fields.month = computerDate ? in.computerTime.month : in.gpsTime.month;
    fields.day = computerDate ? in.computerTime.day : in.gpsTime.day;
    fields.hour = in.gpsTime.hour;
    fields.minute = in.gpsTime.minute;
    fields.second = in.gpsTime.second;

    const DateTime value = encodeDateTime(fields, separators, errorQuote(in.variant));
    // The Long variant's GpsTime is already a second ahead of the sentence; the Short one
    // adds that second here.
    return in.variant == RmcVariant::Short ? addSeconds(value, 1) : value;
}

ClockRecord clockRecordOf(DateTime value)
{
    const DateTimeFields f = decodeDateTime(value);
    ClockRecord record;
    record.wYear = f.year;
    record.wMonth = f.month;
    record.wDayOfWeek = 0;
    record.wDay = f.day;
    record.wHour = f.hour;
    record.wMinute = f.minute;
    record.wSecond = f.second;
    record.wMilliseconds = 0;
    return record;
}

// Whole days to add to a value that holds the computer's local date with the GPS time of day,
// so that it becomes the UTC date: the day that puts the GPS time within twelve hours
// (-12 h exclusive, +12 h inclusive) of the computer's own moment in UTC. Only the
// computer's hour and minute count, not its second.
std::int64_t daysToUtcDate(DateTime value, const ComputerTime& local, std::int64_t biasMinutes)
{
    const DateTimeFields gps = decodeDateTime(value);
    const std::int64_t gpsTimeOfDay =
        ((std::int64_t{gps.hour} * 60 + gps.minute) * 60 + gps.second) * 1000 + gps.millisecond;
    const std::int64_t computerUtcTimeOfDay =
        (std::int64_t{local.hour} * 60 + local.minute + biasMinutes) * kMsPerMinute;
    const std::int64_t ahead = gpsTimeOfDay - computerUtcTimeOfDay;
    return floorDiv(kMsPerHalfDay - ahead, kMsPerDay);
}

}  // namespace

bool SetClock(DateTime value, SystemClock& clock, ClockLog& log, ClockMode clockMode,
              const std::optional<ComputerTime>& computerTime)
{
    const std::int64_t bias = clock.biasMinutes();

    if (computerTime)
        value = addDays(value, daysToUtcDate(value, *computerTime, bias));

    if (clockMode == ClockMode::Utc)
        value = addMinutes(value, bias);

    ClockLogEntry entry;
    entry.utc = clockRecordOf(value);
    entry.utcMode = clockMode == ClockMode::Utc;
    // Read last, just before the setting. In milliseconds before the difference is taken: a
    // year far off in nanoseconds would not fit the count.
    const auto computer = std::chrono::round<std::chrono::milliseconds>(clock.utcNow());
    entry.refusal = clock.setSystemTime(entry.utc);
    // The record's fields come from a value that encoded, so they name a moment.
    entry.gpsMinusComputer = clockRecordTime(entry.utc).value() - computer;
    log.write(entry);
    return !entry.refusal;
}

UpdateResult runClockUpdate(const ClockUpdateInput& in, SystemClock& clock, ClockLog& log,
                            const DateTimeSeparators& separators)
{
    if (in.edit1Length < kShortestUpdatableGpsText)
        return UpdateResult::NotRun;

    const DateTime value = updateValue(in, separators);
    const bool computerDate = in.variant == RmcVariant::Long && in.saveTime;
    const bool accepted =
        SetClock(value, clock, log, in.clockMode, computerDate ? std::optional(in.computerTime) : std::nullopt);
    return accepted ? UpdateResult::Updated : UpdateResult::Refused;
}

}  // namespace timesync
