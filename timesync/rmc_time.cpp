#include "timesync/rmc_time.h"

#include <optional>

#include "timesync/date_time.h"
#include "timesync/integer_reading.h"

namespace timesync {

namespace {

// "$GPRMC," is seven bytes; the time field starts right behind it.
constexpr std::size_t kTimeFieldStart = 7;
// hhmmss, and for the long variant also ".ff" (the point is not looked at).
constexpr std::size_t kLongTimeSlice = 9;
constexpr std::size_t kShortTimeSlice = 6;
// The date field is the tenth field: behind the ninth comma.
constexpr int kCommasBeforeDate = 9;
constexpr std::size_t kDateSlice = 6;  // ddmmyy

// The two bytes of a slice from `offset` on, fewer where the slice ends earlier.
std::string_view piece(std::string_view slice, std::size_t offset)
{
    return offset < slice.size() ? slice.substr(offset, 2) : std::string_view{};
}

std::optional<std::uint16_t> readPiece(std::string_view slice, std::size_t offset)
{
    const auto value = tryReadInteger(piece(slice, offset));
    if (!value)
        return std::nullopt;
    return static_cast<std::uint16_t>(*value);  // kept modulo 2^16, like any 16-bit field
}

// What is left of the sentence after dropping everything up to and including its first
// comma, nine times over; a pass that finds no comma drops nothing.
std::string_view behindNinthComma(std::string_view sentence)
{
    for (int pass = 0; pass < kCommasBeforeDate; ++pass) {
        const auto comma = sentence.find(',');
        if (comma != std::string_view::npos)
            sentence.remove_prefix(comma + 1);
    }
    return sentence;
}

// One second later: each field that overflows wraps and carries into the next. A second
// already above 59 only grows; so does a day already past its month's last day, which stays
// a bad date rather than turning into the 1st of the next month. A month outside 1..12 has
// no last day, so its day only grows and never carries.
void advanceOneSecond(GpsTime& t)
{
    if (++t.second != 60)
        return;
    t.second = 0;
    if (++t.minute != 60)
        return;
    t.minute = 0;
    if (++t.hour != 24)
        return;
    t.hour = 0;
    ++t.day;
    const auto lastDay = daysInMonth(t.year, t.month);  // year is 1991..2099 here
    if (!lastDay || t.day != *lastDay + 1)
        return;
    t.day = 1;
    if (++t.month != 13)
        return;
    t.month = 1;
    ++t.year;
}

}  // namespace

bool ExtractRmcTime(std::string_view sentence, RmcVariant variant, GpsTime& gpsTime)
{
    const bool isLong = variant == RmcVariant::Long;
    const std::string_view time =
        sentence.size() > kTimeFieldStart
            ? sentence.substr(kTimeFieldStart, isLong ? kLongTimeSlice : kShortTimeSlice)
            : std::string_view{};

    GpsTime read;
    const auto hour = readPiece(time, 0);
    if (!hour)
        return false;
    const auto minute = readPiece(time, 2);
    if (!minute)
        return false;
    const auto second = readPiece(time, 4);
    if (!second)
        return false;
    // Long: the first two decimals of the seconds must be a number; the value is not kept.
    if (isLong && !readPiece(time, 7))
        return false;
    read.hour = *hour;
    read.minute = *minute;
    read.second = *second;

    const std::string_view date = behindNinthComma(sentence).substr(0, kDateSlice);
    const auto day = readPiece(date, 0);
    if (!day)
        return false;
    const auto month = readPiece(date, 2);
    if (!month)
        return false;
    const auto year = tryReadInteger(piece(date, 4));
    if (!year)
        return false;
    read.day = *day;
    read.month = *month;
    read.year = static_cast<std::uint16_t>(static_cast<std::uint32_t>(*year) + 2000u);

    if (isLong)
        advanceOneSecond(read);
    gpsTime = read;
    return true;
}

void CaptureComputerTime(const LocalTimeSource& localTime, ComputerTime& computerTime)
{
    const LocalDateTime now = localTime.now();
    computerTime.year = static_cast<std::uint16_t>(now.year);
    computerTime.month = static_cast<std::uint16_t>(now.month);
    computerTime.day = static_cast<std::uint16_t>(now.day);
    computerTime.hour = static_cast<std::uint16_t>(now.hour);
    computerTime.minute = static_cast<std::uint16_t>(now.minute);
    computerTime.second = static_cast<std::uint16_t>(now.second);
}

}  // namespace timesync
