// The sentence reading of both editions against a reference that locates every piece by its
// byte offset in the sentence: the time at bytes 7..12 (Long: and the two decimals at 14..15),
// the date in the six bytes behind the ninth comma (behind the last one when there are fewer),
// each two-byte piece, or what the sentence still holds of it, read by the integer reading.
// A rejected sentence must leave the time as it was; a Long reading is the Short one plus one
// second, carried through minute, hour, day (in months 1..12, and only from the month's last
// day), month and year.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzzing/fuzz_check.h"
#include "timesync/rmc_time.h"
#include "timesync/integer_reading.h"

namespace {

using timesync::GpsTime;
using timesync::RmcVariant;

// The integer at bytes [at, at + 2) of the sentence, not reading at or past `end`.
std::optional<std::uint16_t> pieceAt(std::string_view sentence, std::size_t at, std::size_t end)
{
    end = std::min(end, sentence.size());
    const std::string_view piece = at < end ? sentence.substr(at, std::min<std::size_t>(2, end - at)) : "";
    const auto value = timesync::tryReadInteger(piece);
    if (!value)
        return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

std::size_t dateFieldStart(std::string_view sentence)
{
    std::size_t start = 0;
    int commas = 0;
    for (std::size_t i = 0; i < sentence.size() && commas < 9; ++i) {
        if (sentence[i] == ',') {
            ++commas;
            start = i + 1;
        }
    }
    return start;
}

std::optional<GpsTime> referenceShort(std::string_view sentence)
{
    GpsTime t;
    const auto hour = pieceAt(sentence, 7, 13);
    const auto minute = pieceAt(sentence, 9, 13);
    const auto second = pieceAt(sentence, 11, 13);
    const std::size_t date = dateFieldStart(sentence);
    const auto day = pieceAt(sentence, date, date + 6);
    const auto month = pieceAt(sentence, date + 2, date + 6);
    const auto year = pieceAt(sentence, date + 4, date + 6);
    if (!hour || !minute || !second || !day || !month || !year)
        return std::nullopt;
    t.hour = *hour;
    t.minute = *minute;
    t.second = *second;
    t.day = *day;
    t.month = *month;
    t.year = static_cast<std::uint16_t>(*year + 2000);
    return t;
}

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int monthLength(int year, int month)
{
    constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kLengths[month - 1];
}

GpsTime oneSecondLater(GpsTime t)
{
    if (++t.second == 60) {
        t.second = 0;
        if (++t.minute == 60) {
            t.minute = 0;
            if (++t.hour == 24) {
                t.hour = 0;
                ++t.day;
                if (t.month >= 1 && t.month <= 12 && t.day == monthLength(t.year, t.month) + 1) {
                    t.day = 1;
                    if (++t.month == 13) {
                        t.month = 1;
                        ++t.year;
                    }
                }
            }
        }
    }
    return t;
}

std::optional<GpsTime> referenceLong(std::string_view sentence)
{
    const auto shortTime = referenceShort(sentence);
    if (!shortTime || !pieceAt(sentence, 14, 16))
        return std::nullopt;
    return oneSecondLater(*shortTime);
}

void check(std::string_view sentence, RmcVariant variant, const std::optional<GpsTime>& expected)
{
    const GpsTime before{60001, 60002, 60003, 60004, 60005, 60006};
    GpsTime time = before;
    const bool read = timesync::ExtractRmcTime(sentence, variant, time);
    FUZZ_CHECK(read == expected.has_value());
    FUZZ_CHECK(time == (expected ? *expected : before));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view sentence(reinterpret_cast<const char*>(data), size);
    check(sentence, RmcVariant::Short, referenceShort(sentence));
    check(sentence, RmcVariant::Long, referenceLong(sentence));
    return 0;
}
