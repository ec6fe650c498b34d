/*
 * Checks that the local time source reads the wall clock in whatever TZ is in force. Each case
 * sets a zone for the test's life and takes the time from the source between two UTC readings. It
 * then turns the local fields back into UTC by taking away the zone's offset and expects the
 * result to fall between the two readings. Every zone used keeps one offset all year, so no clock
 * change can shift the expected value.
 */
#include "platform/os/real_local_time.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/platform/os/scoped_time_zone.h"
#include "tests/support/legend_name.h"

namespace {

using namespace std::chrono;

struct ZoneCase {
    const char* legend;
    const char* zone;
    minutes offset;  // local = UTC + offset, all year
};

void PrintTo(const ZoneCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class LocalTimeSource : public testing::TestWithParam<ZoneCase> {};

TEST_P(LocalTimeSource, GivesTheClockInTheZoneInForce)
{
    const testsupport::ScopedTimeZone zone(GetParam().zone);
    const auto source = platform::makeLocalTimeSource();

    // Both bounds are cut to whole milliseconds, the finest field of LocalDateTime, so a reading
    // cut the same way can still equal `before`.
    const auto before = floor<milliseconds>(system_clock::now());
    const timesync::LocalDateTime local = source->now();
    const auto after = floor<milliseconds>(system_clock::now());

    const year_month_day date{year{local.year}, month{static_cast<unsigned>(local.month)},
                              day{static_cast<unsigned>(local.day)}};
    // Asserted, not expected: an invalid date must stop the test before sys_days is built from it.
    ASSERT_TRUE(date.ok()) << local.year << "-" << local.month << "-" << local.day;
    ASSERT_LT(local.millisecond, 1000);
    // For Asia/Kolkata, a local 05:30:00.000 less 5 h 30 min gives 00:00:00.000 UTC on the same
    // day.
    const auto asUtc = sys_days{date} + hours{local.hour} + minutes{local.minute}
        + seconds{local.second} + milliseconds{local.millisecond} - GetParam().offset;
    EXPECT_GE(asUtc, before);
    EXPECT_LE(asUtc, after);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, LocalTimeSource,
    testing::Values(ZoneCase{"UTC", "UTC", minutes{0}},
                    ZoneCase{"fourteen hours east", "Etc/GMT-14", hours{14}},
                    ZoneCase{"twelve hours west", "Etc/GMT+12", hours{-12}},
                    ZoneCase{"Kolkata half hour", "Asia/Kolkata", hours{5} + minutes{30}}),
    testsupport::LegendName{});

}  // namespace
