/*
 * Tests ExtractRmcTime on hand-built $GPRMC sentences in both variants, and CaptureComputerTime
 * against a fixed local clock. Each row of kRmcCases gives the reading expected from the Long and
 * the Short variant, or nullopt where the call must return false. The rows show that Short keeps
 * the sentence's time as written. Long needs at least two characters after the sixth of the time
 * field and reads one second later. Two-digit years become 2000 plus the piece, and out-of-range
 * fields are kept rather than rejected.
 */
#include "timesync/rmc_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/fixed_local_time.h"
#include "tests/support/legend_name.h"
#include "tests/support/printers.h"

namespace {

using timesync::GpsTime;
using timesync::RmcVariant;

// A "$GPRMC" sentence with the given time, status and date fields.
std::string rmc(const std::string& time, const std::string& date, const std::string& status = "A")
{
    // Status is field 2 and date field 9, around fixed position, speed and course fields. The
    // trailing *6A stays the same whatever time, date or status is passed in.
    return "$GPRMC," + time + "," + status + ",4807.038,N,01131.000,E,022.4,084.4," + date + ",003.1,W*6A";
}

GpsTime at(int hour, int minute, int second, int day, int month, int year)
{
    // Fields go hour, minute, second, day, month, year. The casts are needed because brace
    // initialisation from int into std::uint16_t would be a narrowing error; a row can pass 65535
    // for a wrapped hour.
    return {static_cast<std::uint16_t>(hour),  static_cast<std::uint16_t>(minute),
            static_cast<std::uint16_t>(second), static_cast<std::uint16_t>(day),
            static_cast<std::uint16_t>(month), static_cast<std::uint16_t>(year)};
}

struct RmcCase {
    const char* legend;
    std::string sentence;
    std::optional<GpsTime> longRead;   // English edition; nullopt: bad data
    std::optional<GpsTime> shortRead;  // Dutch edition
};

void PrintTo(const RmcCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class RmcTable : public testing::TestWithParam<RmcCase> {};

// Turns the bool plus out-parameter into an optional, so a false return compares equal to a bad
// row. What t holds on failure is not looked at here.
std::optional<GpsTime> extract(const std::string& sentence, RmcVariant variant)
{
    GpsTime t;
    if (!timesync::ExtractRmcTime(sentence, variant, t))
        return std::nullopt;
    return t;
}

// Each row is read twice from the same sentence, once per variant, so a difference between the
// variants shows which one failed.
TEST_P(RmcTable, ReadsBothVariants)
{
    const auto& c = GetParam();
    EXPECT_EQ(extract(c.sentence, RmcVariant::Long), c.longRead) << "long: " << c.sentence;
    EXPECT_EQ(extract(c.sentence, RmcVariant::Short), c.shortRead) << "short: " << c.sentence;
}

// Shorthand for the table's rows where ExtractRmcTime must return false.
const auto bad = std::nullopt;

// In "year end", 235959.00 on 311216 reads Short as 23:59:59 on 31-12-2016 and Long as 00:00:00 on
// 1-1-2017. "2303-1" gives year 2000 - 1 = 1999, and "-13519" puts -1 in the hour, kept as 65535.
// A day of 40 or a second of 60 only steps up by one, with no calendar carry.
const RmcCase kRmcCases[] = {
    {"two decimals, year 94 is 2094", rmc("123519.00", "230394"), at(12, 35, 20, 23, 3, 2094), at(12, 35, 19, 23, 3, 2094)},
    {"second carries into minute", rmc("123559.00", "230394"), at(12, 36, 0, 23, 3, 2094), at(12, 35, 59, 23, 3, 2094)},
    {"minute carries into hour", rmc("125959.00", "230394"), at(13, 0, 0, 23, 3, 2094), at(12, 59, 59, 23, 3, 2094)},
    {"year end", rmc("235959.00", "311216"), at(0, 0, 0, 1, 1, 2017), at(23, 59, 59, 31, 12, 2016)},
    {"into a leap day", rmc("235959.00", "280216"), at(0, 0, 0, 29, 2, 2016), at(23, 59, 59, 28, 2, 2016)},
    {"out of a leap day", rmc("235959.00", "290216"), at(0, 0, 0, 1, 3, 2016), at(23, 59, 59, 29, 2, 2016)},
    {"February of a common year", rmc("235959.00", "280217"), at(0, 0, 0, 1, 3, 2017), at(23, 59, 59, 28, 2, 2017)},
    {"end of a 30-day month", rmc("235959.00", "300424"), at(0, 0, 0, 1, 5, 2024), at(23, 59, 59, 30, 4, 2024)},
    {"three decimals", rmc("123519.123", "230394"), at(12, 35, 20, 23, 3, 2094), at(12, 35, 19, 23, 3, 2094)},
    {"one decimal", rmc("123519.5", "230394"), bad, at(12, 35, 19, 23, 3, 2094)},
    {"whole seconds", rmc("123519", "230394"), bad, at(12, 35, 19, 23, 3, 2094)},
    {"point not looked at", rmc("123519x00", "230394"), at(12, 35, 20, 23, 3, 2094), at(12, 35, 19, 23, 3, 2094)},
    {"void fix read alike", rmc("123519.00", "230394", "V"), at(12, 35, 20, 23, 3, 2094), at(12, 35, 19, 23, 3, 2094)},
    {"fields out of range are kept", rmc("996161.00", "230394"), at(99, 61, 62, 23, 3, 2094), at(99, 61, 61, 23, 3, 2094)},
    {"second above 59 carries nothing", rmc("235960.00", "311216"), at(23, 59, 61, 31, 12, 2016), at(23, 59, 60, 31, 12, 2016)},
    {"day past the month's end carries nothing", rmc("235959.00", "400394"), at(0, 0, 0, 41, 3, 2094), at(23, 59, 59, 40, 3, 2094)},
    {"month 13 is kept", rmc("120000.00", "011394"), at(12, 0, 1, 1, 13, 2094), at(12, 0, 0, 1, 13, 2094)},
    {"negative piece wraps to 16 bits", rmc("-13519.00", "230394"), at(65535, 35, 20, 23, 3, 2094), at(65535, 35, 19, 23, 3, 2094)},
    {"negative year piece", rmc("123519.00", "2303-1"), at(12, 35, 20, 23, 3, 1999), at(12, 35, 19, 23, 3, 1999)},
    {"point in a time piece", rmc("12.519.00", "230394"), bad, bad},
    {"empty time field", rmc("", "230394", "V"), bad, bad},
    {"empty date field", rmc("123519.00", ""), bad, bad},
    {"short date field", rmc("123519.00", "2303"), bad, bad},
    {"fewer than nine commas, digits after the last",
     "$GPRMC,123519.00,A,230394", at(12, 35, 20, 23, 3, 2094), at(12, 35, 19, 23, 3, 2094)},
    {"fewer than nine commas, other text after the last", "$GPRMC,123519.00,A,4807.038,N", bad, bad},
    {"no comma at all", "$GPRMC_123519.00_230394", bad, bad},
    {"packet carries the next sentence too",
     rmc("123519", "230394") + "\r\n$GPGGA,123520,4807.038,N", bad, at(12, 35, 19, 23, 3, 2094)},
    {"sentence ends in the time field", "$GPRMC,1235", bad, bad},
    {"only the talker", "$GPRMC", bad, bad},
    {"empty text", "", bad, bad},
};

INSTANTIATE_TEST_SUITE_P(Cases, RmcTable, testing::ValuesIn(kRmcCases), testsupport::LegendName());

// A failed read must not leave a half-written time behind.
TEST(RmcTime, BadDataLeavesTheLastGoodTimeInPlace)
{
    for (const auto variant : {RmcVariant::Long, RmcVariant::Short}) {
        // A time unlike any the sentence holds, so a partial overwrite would show in the
        // comparison below.
        GpsTime t = at(1, 2, 3, 4, 5, 2006);
        // The time converts, the date does not.
        EXPECT_FALSE(timesync::ExtractRmcTime(rmc("123519.00", ",,"), variant, t));
        // The date field is empty (rmc gets ",,"), so the call fails even though 12:35:19
        // converted. t must still hold 01:02:03 on 4-5-2006.
        EXPECT_EQ(t, at(1, 2, 3, 4, 5, 2006));
    }
}

TEST(ComputerTimeCapture, KeepsTheLocalClockToTheSecond)
{
    // The clock stands at 09:05:03 on 7-3-2016 with a last value of 999. The capture must drop
    // that value and not round the second up to 04.
    const testsupport::FixedLocalTime clock({2016, 3, 7, 9, 5, 3, 999});
    timesync::ComputerTime captured;
    timesync::CaptureComputerTime(clock, captured);
    EXPECT_EQ(captured, (timesync::ComputerTime{2016, 3, 7, 9, 5, 3}));
}

}  // namespace
