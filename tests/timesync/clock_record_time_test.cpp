/*
 * Checks clockRecordTime, which turns a ClockRecord into a millisecond sys_time, or into nullopt
 * when the fields name no real moment. The day-of-week word is not used. Every other word is
 * range-checked at its full value, and the year must fit the std::chrono calendar types. Years
 * before 1970 are accepted at this step.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "tests/support/legend_name.h"
#include "tests/support/printers.h"
#include "timesync/system_clock.h"

namespace {

using namespace std::chrono;
using timesync::ClockRecord;

// time is nullopt for records that must be rejected.
struct RecordCase {
    const char* legend;
    ClockRecord record;  // wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMs
    std::optional<sys_time<milliseconds>> time;
};

// Makes gtest print only the legend when a case fails, not the raw record.
void PrintTo(const RecordCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class ClockRecordTime : public testing::TestWithParam<RecordCase> {};

// The whole optional is compared, so a rejected record must give nullopt and not some moment.
TEST_P(ClockRecordTime, NamesTheMomentOrNothing)
{
    EXPECT_EQ(timesync::clockRecordTime(GetParam().record), GetParam().time);
}

// 2024 is divisible by 4 and not by 100, so it has a 29 February. That day is the base for the
// first two cases.
constexpr sys_days kLeapDay = 2024y / February / 29;

// Month 257 and day 257 would turn into 1 if they were cut to eight bits, so the whole word has to
// be checked. Year 0 is rejected even though std::chrono::year can hold it. Years 1 to 32767 are
// accepted. 32768 and the 65535 rows go past what the calendar types hold and must give nullopt.
INSTANTIATE_TEST_SUITE_P(
    Records, ClockRecordTime,
    testing::Values(
        RecordCase{"leap day with milliseconds", {2024, 2, 0, 29, 23, 59, 58, 500},
                   kLeapDay + 23h + 59min + 58s + 500ms},
        RecordCase{"day of week ignored", {2024, 2, 6, 29, 0, 0, 0, 0}, kLeapDay},
        RecordCase{"epoch", {1970, 1, 0, 1, 0, 0, 0, 0}, sys_days{1970y / January / 1}},
        RecordCase{"last moment of a year", {2099, 12, 0, 31, 23, 59, 59, 999},
                   sys_days{2099y / December / 31} + 23h + 59min + 59s + 999ms},
        RecordCase{"February 29 of a common year", {2023, 2, 0, 29, 0, 0, 0, 0}, std::nullopt},
        RecordCase{"February 29 of 2100", {2100, 2, 0, 29, 0, 0, 0, 0}, std::nullopt},
        RecordCase{"April 31", {2024, 4, 0, 31, 0, 0, 0, 0}, std::nullopt},
        RecordCase{"day 0", {2024, 1, 0, 0, 0, 0, 0, 0}, std::nullopt},
        RecordCase{"month 0", {2024, 0, 0, 1, 0, 0, 0, 0}, std::nullopt},
        RecordCase{"month 13", {2024, 13, 0, 1, 0, 0, 0, 0}, std::nullopt},
        RecordCase{"month 257 is no January", {2024, 257, 0, 1, 0, 0, 0, 0}, std::nullopt},
        RecordCase{"day 257 is no first", {2024, 1, 0, 257, 0, 0, 0, 0}, std::nullopt},
        RecordCase{"hour 24", {2024, 1, 0, 1, 24, 0, 0, 0}, std::nullopt},
        RecordCase{"minute 60", {2024, 1, 0, 1, 0, 60, 0, 0}, std::nullopt},
        RecordCase{"second 60", {2024, 1, 0, 1, 0, 0, 60, 0}, std::nullopt},
        RecordCase{"millisecond 1000", {2024, 1, 0, 1, 0, 0, 0, 1000}, std::nullopt},
        // The Linux clock refuses it itself (system_clock_under_harness_test.cpp).
        RecordCase{"before 1970", {1969, 12, 0, 31, 23, 59, 59, 999}, sys_days{1970y / January / 1} - 1ms},
        RecordCase{"first year", {1, 1, 0, 1, 0, 0, 0, 0}, sys_days{year{1} / January / 1}},
        RecordCase{"last year the calendar types hold", {32767, 12, 0, 31, 0, 0, 0, 0},
                   sys_days{year{32767} / December / 31}},
        RecordCase{"year beyond them", {32768, 1, 0, 1, 0, 0, 0, 0}, std::nullopt},
        RecordCase{"year 0", {0, 1, 0, 1, 0, 0, 0, 0}, std::nullopt},
        RecordCase{"largest year field", {65535, 1, 0, 1, 0, 0, 0, 0}, std::nullopt},
        RecordCase{"all fields largest", {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535},
                   std::nullopt}),
    testsupport::LegendName{});

}  // namespace
