/*
 * Checks that platform::standardBiasMinutes returns the negated standard UTC offset of the zone in
 * force at a given moment. Daylight saving time never counts. Each case switches the zone with a
 * ScopedTimeZone and asks about noon UTC on its day. Pairs of January and July cases show that the
 * season never changes the result. The Caracas and Moscow cases show that the year of the moment
 * picks which standard offset applies.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/os/real_system_clock.h"
#include "tests/platform/os/scoped_time_zone.h"
#include "tests/support/legend_name.h"

namespace {

using namespace std::chrono;

struct BiasCase {
    const char* legend;
    const char* zone;
    sys_days day;        // noon UTC of this day is the moment asked about
    // For example, Sydney at UTC+10 gives -600 and New York at UTC-5 gives 300.
    std::int32_t bias;   // minutes, UTC = local + bias
};

void PrintTo(const BiasCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

// Each case switches the zone only for the duration of its own test.
class StandardBias : public testing::TestWithParam<BiasCase> {};

TEST_P(StandardBias, IsTheZonesStandardOffsetNegated)
{
    const auto& c = GetParam();
    const testsupport::ScopedTimeZone zone(c.zone);
    // Noon UTC keeps the moment on the named date for every listed zone.
    EXPECT_EQ(platform::standardBiasMinutes(c.day + hours{12}), c.bias) << c.zone;
}

// Kolkata at UTC+5:30 gives -330. Moscow in July 2010 still gives -180 (standard +3), although its
// clocks then read +4.
INSTANTIATE_TEST_SUITE_P(
    Zones, StandardBias,
    testing::Values(
        BiasCase{"Sydney in January", "Australia/Sydney", 2024y / January / 20, -600},
        BiasCase{"Sydney in July", "Australia/Sydney", 2024y / July / 20, -600},
        BiasCase{"New York in January", "America/New_York", 2024y / January / 20, 300},
        BiasCase{"New York in July", "America/New_York", 2024y / July / 20, 300},
        BiasCase{"Amsterdam in January", "Europe/Amsterdam", 2024y / January / 20, -60},
        BiasCase{"Amsterdam in July", "Europe/Amsterdam", 2024y / July / 20, -60},
        // The zone data calls Irish winter time daylight time, with a negative saving.
        BiasCase{"Dublin in January", "Europe/Dublin", 2024y / January / 20, 0},
        BiasCase{"Dublin in July", "Europe/Dublin", 2024y / July / 20, 0},
        BiasCase{"UTC in January", "UTC", 2024y / January / 20, 0},
        BiasCase{"UTC in July", "UTC", 2024y / July / 20, 0},
        BiasCase{"Kolkata half hour", "Asia/Kolkata", 2024y / July / 20, -330},
        // A zone whose standard offset changed between years takes the year of the moment.
        BiasCase{"Caracas 2010 at minus four and a half", "America/Caracas",
                 2010y / June / 1, 270},
        BiasCase{"Caracas 2020 at minus four", "America/Caracas", 2020y / June / 1, 240},
        BiasCase{"Moscow 2012 on year round plus four", "Europe/Moscow", 2012y / January / 20,
                 -240},
        BiasCase{"Moscow 2010 with summer time", "Europe/Moscow", 2010y / July / 20, -180}),
    testsupport::LegendName{});

}  // namespace
