/*
 * Fixes the texts the window shows. A date is day/month/year, then two spaces, then hh:mm:ss, then
 * a zone word. GPS time always ends in UTC, and computer time ends in the word for the clock mode.
 * TwoDigits puts one zero in front of a short text and never cuts a long one, which is why
 * out-of-range values are shown whole.
 */
#include "timesync/display_texts.h"

#include <gtest/gtest.h>

#include "timesync/clock_mode.h"

namespace {

using timesync::ClockMode;
using timesync::ComputerTime;
using timesync::FormatComputerTime;
using timesync::FormatGpsTime;
using timesync::GpsTime;

TEST(DisplayTexts, TwoDigitsPadsShortTextsAndNeverCuts)
{
    // Only one zero is added, so the empty text becomes "0", not "00".
    EXPECT_EQ(timesync::TwoDigits(""), "0");
    EXPECT_EQ(timesync::TwoDigits("5"), "05");
    EXPECT_EQ(timesync::TwoDigits("10"), "10");
    EXPECT_EQ(timesync::TwoDigits("2016"), "2016");
}

TEST(DisplayTexts, ComputerTimeEndsWithTheClockMode)
{
    const ComputerTime c{2016, 3, 7, 9, 5, 3};
    EXPECT_EQ(FormatComputerTime(c, ClockMode::Local), "07/03/2016  09:05:03 Local");
    EXPECT_EQ(FormatComputerTime(c, ClockMode::Utc), "07/03/2016  09:05:03 UTC");
}

TEST(DisplayTexts, GpsTimeIsAlwaysUtcAnd24Characters)
{
    const GpsTime g{12, 35, 20, 23, 3, 2094};
    const ComputerTime c{2016, 3, 7, 9, 5, 3};
    EXPECT_EQ(FormatGpsTime(g), "23/03/2094  12:35:20 UTC");
    // With the date-change flag false, the computer time passed in is ignored.
    EXPECT_EQ(FormatGpsTime(g, false, c), "23/03/2094  12:35:20 UTC");
    EXPECT_EQ(FormatGpsTime(g).size(), 24u);
}

TEST(DisplayTexts, NoDateChangeShowsTheComputersDateBesideTheGpsTime)
{
    // Shortly after local midnight ten hours east of Greenwich: the new local date, the UTC
    // evening before.
    const GpsTime g{14, 5, 31, 7, 3, 2016};
    const ComputerTime c{2016, 3, 8, 0, 5, 30};
    EXPECT_EQ(FormatGpsTime(g, true, c), "08/03/2016  14:05:31 UTC");
    // The caption names which date the GPS line shows.
    EXPECT_EQ(timesync::label1Caption(true), "Computer date/GPS time");
    EXPECT_EQ(timesync::label1Caption(false), "GPS date and time");
}

TEST(DisplayTexts, OutOfRangeFieldsAreShownWhole)
{
    const GpsTime g{65535, 61, 7, 1, 13, 1991};
    EXPECT_EQ(FormatGpsTime(g), "01/13/1991  65535:61:07 UTC");
    // The year is not padded: year 5 stays "5", while the other fields get two digits.
    EXPECT_EQ(FormatComputerTime({5, 1, 2, 3, 4, 5}, ClockMode::Utc), "02/01/5  03:04:05 UTC");
}

}  // namespace
