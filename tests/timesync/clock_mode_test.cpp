#include "timesync/clock_mode.h"

#include <gtest/gtest.h>

namespace {

using timesync::ClockMode;
using timesync::clockModeOfItemIndex;

// Only the first item of RadioGroup1 asks for UTC; "Local", no item chosen, and any index
// a window might report beyond its two items all count as local time.
TEST(ClockMode, OnlyTheUtcItemGivesUtc)
{
    const struct {
        int itemIndex;
        ClockMode mode;
    } cases[] = {
        {0, ClockMode::Utc},
        {1, ClockMode::Local},
        {-1, ClockMode::Local},  // nothing chosen
        {2, ClockMode::Local},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clockModeOfItemIndex(c.itemIndex), c.mode) << "item index " << c.itemIndex;
}

}  // namespace
