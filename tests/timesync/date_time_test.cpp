/*
 * Covers dates kept as a double: the number of days since 1899-12-30, with the time of day as the
 * fraction. tryEncodeDateTime turns DateTimeFields into that number, or into nullopt for fields
 * that name no moment. encodeDateTime throws a ConvertError that shows the fields instead.
 * decodeDateTime goes back, rounding to the millisecond before it splits the value.
 * addMilliseconds and addSeconds shift a value. Valid years run from 1 to 9999, encoded as -693593
 * up to 2958465.
 */
#include "timesync/date_time.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "tests/support/legend_name.h"
#include "tests/support/printers.h"
#include "timesync/convert_error.h"

namespace {

using timesync::DateTimeFields;
using timesync::DateTimeSeparators;
using timesync::decodeDateTime;
using timesync::encodeDateTime;
using timesync::tryEncodeDateTime;

// One millisecond as a fraction of a day. A tenth of it is the tolerance for encoded values.
constexpr double kOneMs = 1.0 / 86'400'000;

struct EncodeCase {
    const char* legend;
    DateTimeFields fields;
    std::optional<double> value;  // nullopt: not a date and time
};

void PrintTo(const EncodeCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class EncodeTable : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTable, EncodesOrRejects)
{
    const auto& c = GetParam();
    const auto value = tryEncodeDateTime(c.fields);
    // Whether a value was produced must match before the values are compared.
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
        EXPECT_NEAR(*value, *c.value, kOneMs / 10);
    }
}

// Before day zero the fraction counts away from zero. -1.25 is day -1 (29 December 1899) at 06:00,
// not 18:00 of the day before.
const EncodeCase kEncodeCases[] = {
    {"day zero", {1899, 12, 30, 0, 0, 0, 0}, 0.0},
    {"unix epoch", {1970, 1, 1, 0, 0, 0, 0}, 25569.0},
    {"noon", {2024, 1, 1, 12, 0, 0, 0}, 45292.5},
    {"one minute is 1 over 1440", {2024, 1, 1, 0, 1, 0, 0}, 45292 + 1.0 / 1440},
    {"last millisecond of a day", {2024, 1, 1, 23, 59, 59, 999}, 45293 - kOneMs},
    {"before day zero the time is subtracted", {1899, 12, 29, 6, 0, 0, 0}, -1.25},
    {"first date", {1, 1, 1, 0, 0, 0, 0}, -693593.0},
    {"last date", {9999, 12, 31, 0, 0, 0, 0}, 2958465.0},
    {"leap day", {2016, 2, 29, 0, 0, 0, 0}, 42429.0},
    {"leap day of a 400th year", {2000, 2, 29, 0, 0, 0, 0}, 36585.0},
    {"no leap day in a 100th year", {2100, 2, 29, 0, 0, 0, 0}, std::nullopt},
    {"no leap day in a common year", {2017, 2, 29, 0, 0, 0, 0}, std::nullopt},
    {"April has 30 days", {2024, 4, 31, 0, 0, 0, 0}, std::nullopt},
    {"day 0", {2024, 1, 0, 0, 0, 0, 0}, std::nullopt},
    {"month 0", {2024, 0, 1, 0, 0, 0, 0}, std::nullopt},
    {"month 13", {2094, 13, 23, 0, 0, 0, 0}, std::nullopt},
    {"month 257 is no January", {2024, 257, 1, 0, 0, 0, 0}, std::nullopt},
    {"year 0", {0, 1, 1, 0, 0, 0, 0}, std::nullopt},
    {"year 10000", {10000, 1, 1, 0, 0, 0, 0}, std::nullopt},
    {"hour 24", {2024, 1, 1, 24, 0, 0, 0}, std::nullopt},
    {"minute 60", {2024, 1, 1, 0, 60, 0, 0}, std::nullopt},
    {"second 60", {2024, 1, 1, 0, 0, 60, 0}, std::nullopt},
    {"millisecond 1000", {2024, 1, 1, 0, 0, 0, 1000}, std::nullopt},
    {"all words at their maximum", {65535, 65535, 65535, 65535, 65535, 65535, 65535}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, EncodeTable, testing::ValuesIn(kEncodeCases), testsupport::LegendName());

// encodeDateTime takes the quote to put around the fields, so the Dutch wording can pass a doubled
// quote.
std::string encodeError(const DateTimeFields& fields, const DateTimeSeparators& separators, std::string_view quote)
{
    try {
        encodeDateTime(fields, separators, quote);
    } catch (const timesync::ConvertError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(DateTimeEncoding, ErrorShowsEveryFieldUnpaddedWithTheUsersSeparators)
{
    const DateTimeFields damaged{2094, 13, 23, 99, 61, 62, 0};
    // Default separators are "/", ":" and ".".
    EXPECT_EQ(encodeError(damaged, {}, "'"), "'2094/13/23 99:61:62.0' is not a valid date and time");
    EXPECT_EQ(encodeError(damaged, {".", ":", ","}, "'"), "'2094.13.23 99:61:62,0' is not a valid date and time");
    EXPECT_EQ(encodeError(damaged, {}, "''"), "''2094/13/23 99:61:62.0'' is not a valid date and time");
    // Separators of more than one character are inserted as given. The literal is split after the
    // escape because a hex escape would otherwise take in the following 4.
    EXPECT_EQ(encodeError({2017, 2, 29, 1, 2, 3, 4}, {"-", " h ", "\xe2\x80\xa4"}, "'"),
              "'2017-2-29 1 h 2 h 3\xe2\x80\xa4" "4' is not a valid date and time");
    // Out-of-range words are printed at their full values, neither clamped nor padded.
    EXPECT_EQ(encodeError({65535, 0, 0, 65535, 0, 0, 0}, {}, "'"),
              "'65535/0/0 65535:0:0.0' is not a valid date and time");
}

TEST(DateTimeDecoding, RoundsToTheMillisecondBeforeSplitting)
{
    // 45292.5242683912 days is 1 January 2024 at 12:34:56.789 once rounded to whole milliseconds.
    EXPECT_EQ(decodeDateTime(45292.5242683912), (DateTimeFields{2024, 1, 1, 12, 34, 56, 789}));
    // 0.4 ms short of midnight rounds up into the next day, never to hour 24.
    EXPECT_EQ(decodeDateTime(45292 + 86'399'999.6 / 86'400'000), (DateTimeFields{2024, 1, 2, 0, 0, 0, 0}));
    // 0.4 ms short of midnight rounds down, to 23:59:59.999.
    EXPECT_EQ(decodeDateTime(45292 + 86'399'999.4 / 86'400'000), (DateTimeFields{2024, 1, 1, 23, 59, 59, 999}));
    // Decoding reads negative values the same way encoding writes them.
    EXPECT_EQ(decodeDateTime(-1.25), (DateTimeFields{1899, 12, 29, 6, 0, 0, 0}));
    EXPECT_EQ(decodeDateTime(-693593.0), (DateTimeFields{1, 1, 1, 0, 0, 0, 0}));
}

TEST(DateTimeDecoding, TieGoesToTheEvenMillisecond)
{
    // Values whose millisecond count is exactly n + 0.5 in binary: days near zero keep the
    // product exact.
    EXPECT_EQ(decodeDateTime(2.5 / 86'400'000).millisecond, 2);
    // 2.5 rounds to 2 and 3.5 to 4: each tie goes to the even neighbour.
    EXPECT_EQ(decodeDateTime(3.5 / 86'400'000).millisecond, 4);
}

TEST(DateTimeDecoding, OutsideTheCalendarGivesZeroDate)
{
    // Half a day before the first date gives no date, so the date fields are 0, yet the fraction
    // still decodes as 12:00.
    EXPECT_EQ(decodeDateTime(-693594.5), (DateTimeFields{0, 0, 0, 12, 0, 0, 0}));
    // Values far out of range, and NaN, give all fields zero.
    EXPECT_EQ(decodeDateTime(1e300), DateTimeFields{});
    EXPECT_EQ(decodeDateTime(std::numeric_limits<double>::quiet_NaN()), DateTimeFields{});
}

TEST(DateTimeArithmetic, CarriesThroughEveryFieldInWholeMilliseconds)
{
    const struct {
        const char* legend;
        DateTimeFields from;
        std::int64_t milliseconds;
        DateTimeFields to;
    } cases[] = {
        {"second into minute", {2016, 3, 7, 12, 34, 59, 0}, 1000, {2016, 3, 7, 12, 35, 0, 0}},
        {"year end", {2016, 12, 31, 23, 59, 59, 0}, 1000, {2017, 1, 1, 0, 0, 0, 0}},
        {"into a leap day", {2024, 2, 28, 22, 0, 0, 0}, 300 * 60'000, {2024, 2, 29, 3, 0, 0, 0}},
        {"back over a year end", {2024, 1, 1, 5, 0, 0, 0}, -600 * 60'000, {2023, 12, 31, 19, 0, 0, 0}},
        {"back over day zero", {1899, 12, 30, 3, 0, 0, 0}, -6 * 3'600'000, {1899, 12, 29, 21, 0, 0, 0}},
        {"a whole day back over March 1st", {2016, 3, 1, 15, 15, 7, 0}, -86'400'000, {2016, 2, 29, 15, 15, 7, 0}},
    };
    for (const auto& c : cases) {
        const double value = *tryEncodeDateTime(c.from);
        // The "back over day zero" row shows a step across the point where the fraction starts
        // counting away from zero.
        EXPECT_EQ(decodeDateTime(timesync::addMilliseconds(value, c.milliseconds)), c.to) << c.legend;
    }
}

TEST(DateTimeArithmetic, ManySmallStepsDoNotDrift)
{
    // Sixty thousand one-second steps from 2024-01-01 00:00:00 land on 16:40:00 exactly.
    double value = *tryEncodeDateTime({2024, 1, 1, 0, 0, 0, 0});
    for (int i = 0; i < 60'000; ++i)
        value = timesync::addSeconds(value, 1);
    EXPECT_EQ(decodeDateTime(value), (DateTimeFields{2024, 1, 1, 16, 40, 0, 0}));
}

}  // namespace
