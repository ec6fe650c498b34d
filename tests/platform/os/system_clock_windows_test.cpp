// The Windows clock files in the zone Wine was started in (TZ, one run per zone; runs
// without TZ skip), and the refused clock change.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "platform/os/real_local_time.h"
#include "platform/os/real_system_clock.h"

namespace {

using namespace std::chrono;

struct ZoneFacts {
    std::int32_t bias;  // standard bias, minutes: UTC = local + bias
    bool daylightTime;  // whether the zone has daylight saving time
};

// Zones Wine maps to the Windows zone of the same rules.
const std::map<std::string, ZoneFacts> kZones{
    {"UTC", {0, false}},
    {"Europe/Amsterdam", {-60, true}},
    {"America/New_York", {300, true}},
    {"Australia/Sydney", {-600, true}},
    {"Asia/Kolkata", {-330, false}},
};

class ZoneInForce : public testing::Test {
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        if (!zone || !kZones.contains(zone))
            GTEST_SKIP() << "runs with TZ set to one of the table's zones";
        name_ = zone;
        facts_ = kZones.at(zone);
    }
    std::string name_;
    ZoneFacts facts_{};
};

TEST_F(ZoneInForce, BiasIsTheZonesStandardBias)
{
    EXPECT_EQ(platform::makeSystemClock()->biasMinutes(), facts_.bias) << name_;
    // In either half of the year: daylight saving time never enters the bias.
    for (const sys_days day : {sys_days{2024y / January / 20}, sys_days{2024y / July / 20}})
        EXPECT_EQ(platform::standardBiasMinutes(day + hours{12}), facts_.bias) << name_ << " day " << day.time_since_epoch().count();
}

TEST_F(ZoneInForce, LocalTimeIsTheClockInTheZone)
{
    if (facts_.daylightTime)
        GTEST_SKIP() << "the offset of a zone with daylight saving time depends on the day";
    const auto source = platform::makeLocalTimeSource();
    const auto before = floor<milliseconds>(system_clock::now());
    const timesync::LocalDateTime local = source->now();
    const auto after = floor<milliseconds>(system_clock::now());

    const year_month_day date{year{local.year}, month{static_cast<unsigned>(local.month)},
                              day{static_cast<unsigned>(local.day)}};
    ASSERT_TRUE(date.ok());
    const auto asUtc = sys_days{date} + hours{local.hour} + minutes{local.minute} + seconds{local.second}
        + milliseconds{local.millisecond} + minutes{facts_.bias};
    EXPECT_GE(asUtc, before);
    EXPECT_LE(asUtc, after);
}

// Whether this process runs in a user namespace of Linux other than the first (seen through
// Wine's Z: drive): there the kernel refuses every clock change.
bool inUserNamespace()
{
    std::ifstream map("Z:\\proc\\self\\uid_map");
    std::string inside, outside, count;
    if (!(map >> inside >> outside >> count))
        return false;
    return count != "4294967295";
}

TEST(SystemClock, RefusalCarriesTheSystemsCode)
{
    // Never reached outside Wine's user namespace, where a refusal is certain.
    ASSERT_TRUE(inUserNamespace()) << "run only through scripts/wine-tests.sh";
    const auto clock = platform::makeSystemClock();
    const std::error_code refusal = clock->setSystemTime({2024, 2, 4, 29, 12, 0, 0, 0});
    EXPECT_EQ(refusal, std::error_code(ERROR_PRIVILEGE_NOT_HELD, std::system_category())) << refusal.message();
}

}  // namespace
