/*
 * Drives runClockUpdate with a GpsTime taken from a sentence. It reads the clock's bias, builds
 * the record to set, hands it to the clock and writes one log entry. A RecordingClock counts the
 * bias reads, stores every record it is given and can refuse one. A RecordingClockLog keeps the
 * entries. The tables fix the record set for each RmcVariant, clock mode and "No date change"
 * setting. They also fix the length guard, the ConvertError thrown before the clock is read, the
 * refused outcome and what is logged. The last cases start from sentence text and go through
 * ExtractRmcTime and isHourlyTrigger.
 */
#include "timesync/clock_update.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <system_error>

#include "tests/support/clock_records.h"
#include "tests/support/legend_name.h"
#include "tests/support/printers.h"
#include "tests/support/recording_clock.h"
#include "timesync/convert_error.h"
#include "timesync/display_texts.h"

namespace {

using testsupport::utcRecord;
using timesync::ClockMode;
using timesync::ClockRecord;
using timesync::ClockUpdateInput;
using timesync::ComputerTime;
using timesync::GpsTime;
using timesync::RmcVariant;
using timesync::runClockUpdate;
using timesync::UpdateResult;

// This is what FormatGpsTime gives for in-range fields. It is well over the 15 characters the
// guard needs, so inputs built here always run.
constexpr std::size_t kGpsTextLength = 24;  // what a good sentence leaves in Edit1

ClockUpdateInput gpsUpdate(RmcVariant variant, GpsTime gps, ClockMode clockMode)
{
    // saveTime and computerTime keep their default values. Every row built only through this
    // helper expects the GPS date to be set.
    ClockUpdateInput in;
    in.edit1Length = kGpsTextLength;
    in.variant = variant;
    in.gpsTime = gps;
    in.clockMode = clockMode;
    return in;
}

// English edition with "No date change": the date comes from the computer's local clock.
ClockUpdateInput noDateChange(GpsTime gps, ComputerTime local, ClockMode clockMode)
{
    // The computer's local time plus the bias gives its UTC reading. The rows expect the date that
    // puts the GPS time of day closest to that reading. Local 01:15:02 with bias -600 reads 14
    // March 15:15:02 UTC, so GPS 15:15:07 is set on 14 March. Local 23:59:59 with bias 0 beside
    // GPS 00:00:00 gives 16 March, not 15.
    ClockUpdateInput in = gpsUpdate(RmcVariant::Long, gps, clockMode);
    in.saveTime = true;
    // Only the Long variant takes its date from here. A Short input with the same setting still
    // uses the GPS date.
    in.computerTime = local;
    return in;
}

// A GPS date that no row with "No date change" may use.
constexpr std::uint16_t kIgnoredDay = 1, kIgnoredMonth = 1, kIgnoredYear = 2094;

// bias is in minutes, as the recording clock reports it: -600 in the eastern rows, 300 in the
// western ones. set is the single record the clock must receive.
struct UpdateCase {
    const char* legend;
    ClockUpdateInput input;
    std::int32_t bias;
    ClockRecord set;
};

void PrintTo(const UpdateCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class UpdateTable : public testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateTable, SetsTheClockOnce)
{
    const auto& c = GetParam();
    testsupport::RecordingClock clock;
    testsupport::RecordingClockLog log;
    clock.bias = c.bias;
    // Each run must read the bias once and set the clock once, whatever the mode or edition.
    EXPECT_EQ(runClockUpdate(c.input, clock, log), UpdateResult::Updated);
    EXPECT_EQ(clock.biasReads, 1);
    ASSERT_EQ(clock.records.size(), 1u);
    EXPECT_EQ(clock.records[0], c.set);
}

// In UTC mode the bias is added to the time to set. 05:00 on 1 January with bias -600 becomes
// 19:00 on 31 December, and 22:00 on 28 February 2024 with bias 300 becomes 03:00 on the 29th. In
// Local mode the GPS time is set unchanged, whatever the bias. The Short rows add their second
// first and apply the bias after it.
const UpdateCase kUpdateCases[] = {
    // GPS date and time (English edition: already a second ahead of the sentence).
    {"bias 0 local", gpsUpdate(RmcVariant::Long, {12, 0, 0, 15, 3, 2016}, ClockMode::Local), 0, utcRecord(2016, 3, 15, 12, 0, 0)},
    {"bias 0 UTC sets the same", gpsUpdate(RmcVariant::Long, {12, 0, 0, 15, 3, 2016}, ClockMode::Utc), 0, utcRecord(2016, 3, 15, 12, 0, 0)},
    {"local mode sets GPS time as UTC", gpsUpdate(RmcVariant::Long, {12, 0, 0, 15, 3, 2016}, ClockMode::Local), -600, utcRecord(2016, 3, 15, 12, 0, 0)},
    {"UTC mode east back over new year", gpsUpdate(RmcVariant::Long, {5, 0, 0, 1, 1, 2016}, ClockMode::Utc), -600, utcRecord(2015, 12, 31, 19, 0, 0)},
    {"UTC mode west into a leap day", gpsUpdate(RmcVariant::Long, {22, 0, 0, 28, 2, 2024}, ClockMode::Utc), 300, utcRecord(2024, 2, 29, 3, 0, 0)},
    {"unselected mode counts as local", gpsUpdate(RmcVariant::Long, {22, 0, 0, 28, 2, 2024}, timesync::clockModeOfItemIndex(-1)), 300, utcRecord(2024, 2, 28, 22, 0, 0)},

    // Dutch edition: the time as sent, one second added with every carry.
    {"short adds a second", gpsUpdate(RmcVariant::Short, {12, 34, 59, 15, 3, 2016}, ClockMode::Local), -60, utcRecord(2016, 3, 15, 12, 35, 0)},
    {"short second carries into new year", gpsUpdate(RmcVariant::Short, {23, 59, 59, 31, 12, 2016}, ClockMode::Local), 0, utcRecord(2017, 1, 1, 0, 0, 0)},
    {"short UTC mode after the second", gpsUpdate(RmcVariant::Short, {23, 59, 59, 31, 12, 2016}, ClockMode::Utc), -60, utcRecord(2016, 12, 31, 23, 0, 0)},
    {"short has no date change",
     [] { auto in = noDateChange({14, 0, 0, 15, 3, 2016}, {2016, 3, 16, 0, 30, 0}, ClockMode::Local); in.variant = RmcVariant::Short; return in; }(),
     -600, utcRecord(2016, 3, 15, 14, 0, 1)},

    // English edition with "No date change": the computer's local date turned into the UTC date.
    {"east before UTC midnight takes a day off",
     noDateChange({15, 15, 7, kIgnoredDay, kIgnoredMonth, kIgnoredYear}, {2016, 3, 15, 1, 15, 2}, ClockMode::Local), -600, utcRecord(2016, 3, 14, 15, 15, 7)},
    {"east at local ten keeps the date",
     noDateChange({0, 0, 7, kIgnoredDay, kIgnoredMonth, kIgnoredYear}, {2016, 3, 15, 10, 0, 6}, ClockMode::Local), -600, utcRecord(2016, 3, 15, 0, 0, 7)},
    {"west after UTC midnight adds a day",
     noDateChange({1, 30, 7, kIgnoredDay, kIgnoredMonth, kIgnoredYear}, {2016, 3, 15, 20, 30, 6}, ClockMode::Local), 300, utcRecord(2016, 3, 16, 1, 30, 7)},
    {"west a minute before UTC midnight keeps the date",
     noDateChange({23, 59, 7, kIgnoredDay, kIgnoredMonth, kIgnoredYear}, {2016, 3, 15, 18, 59, 6}, ClockMode::Local), 300, utcRecord(2016, 3, 15, 23, 59, 7)},
    {"west at UTC midnight adds a day",
     noDateChange({0, 0, 7, kIgnoredDay, kIgnoredMonth, kIgnoredYear}, {2016, 3, 15, 19, 0, 6}, ClockMode::Local), 300, utcRecord(2016, 3, 16, 0, 0, 7)},
    {"date change and UTC mode together",
     noDateChange({15, 15, 7, kIgnoredDay, kIgnoredMonth, kIgnoredYear}, {2016, 3, 15, 1, 15, 2}, ClockMode::Utc), -600, utcRecord(2016, 3, 14, 5, 15, 7)},
    {"east date change over March 1st of a leap year",
     noDateChange({15, 15, 7, kIgnoredDay, kIgnoredMonth, kIgnoredYear}, {2016, 3, 1, 1, 15, 2}, ClockMode::Local), -600, utcRecord(2016, 2, 29, 15, 15, 7)},

    // The hourly update at UTC midnight comes from the sentence stamped 23:59:59, while the
    // computer's clock, if right, still reads the minute before UTC midnight. The new UTC
    // date is still the one set, in every zone.
    {"midnight UTC beside a computer still short of it, UTC zone",
     noDateChange({0, 0, 0, kIgnoredDay, kIgnoredMonth, kIgnoredYear}, {2016, 3, 15, 23, 59, 59}, ClockMode::Local), 0, utcRecord(2016, 3, 16, 0, 0, 0)},
    {"midnight UTC beside a computer still short of it, east",
     noDateChange({0, 0, 0, kIgnoredDay, kIgnoredMonth, kIgnoredYear}, {2016, 3, 16, 9, 59, 59}, ClockMode::Local), -600, utcRecord(2016, 3, 16, 0, 0, 0)},
    {"midnight UTC beside a computer still short of it, west",
     noDateChange({0, 0, 0, kIgnoredDay, kIgnoredMonth, kIgnoredYear}, {2016, 3, 15, 18, 59, 59}, ClockMode::Local), 300, utcRecord(2016, 3, 16, 0, 0, 0)},
    {"midnight UTC beside a computer a moment past it, east",
     noDateChange({0, 0, 0, kIgnoredDay, kIgnoredMonth, kIgnoredYear}, {2016, 3, 16, 10, 0, 1}, ClockMode::Local), -600, utcRecord(2016, 3, 16, 0, 0, 0)},
};

// LegendName gives each instance its row's legend as its name.
INSTANTIATE_TEST_SUITE_P(Cases, UpdateTable, testing::ValuesIn(kUpdateCases), testsupport::LegendName());

// The guard is strict. Lengths 0, 8 and 15 leave the bias, the clock and the log untouched, and 16
// is already enough.
TEST(ClockUpdate, RunsOnlyWhenEdit1HoldsMoreThan15Characters)
{
    // Even fields that form no date are not looked at while the guard holds.
    for (const std::size_t length : {std::size_t{0}, std::string("Bad data").size(), std::size_t{15}}) {
        testsupport::RecordingClock clock;
        testsupport::RecordingClockLog log;
        ClockUpdateInput in = gpsUpdate(RmcVariant::Long, {}, ClockMode::Local);
        in.edit1Length = length;
        EXPECT_EQ(runClockUpdate(in, clock, log), UpdateResult::NotRun) << length;
        EXPECT_EQ(clock.biasReads, 0);
        EXPECT_TRUE(clock.records.empty());
        EXPECT_TRUE(log.entries.empty());
    }
    testsupport::RecordingClock clock;
    testsupport::RecordingClockLog log;
    ClockUpdateInput in = gpsUpdate(RmcVariant::Long, {12, 0, 0, 15, 3, 2016}, ClockMode::Local);
    // A valid GPS time here, so the only change from the loop above is the length.
    in.edit1Length = 16;
    EXPECT_EQ(runClockUpdate(in, clock, log), UpdateResult::Updated);
}

// Returns the ConvertError text, or "(no error)" if runClockUpdate returns normally. A missing
// throw then shows up as a mismatched string. Other exception types are not caught.
std::string updateError(const ClockUpdateInput& in, const timesync::DateTimeSeparators& separators,
                        testsupport::RecordingClock& clock, testsupport::RecordingClockLog& log)
{
    try {
        runClockUpdate(in, clock, log, separators);
    } catch (const timesync::ConvertError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ClockUpdate, FieldsThatFormNoDateStopBeforeTheClockIsTouched)
{
    // Each message lists year/month/day hour:minute:second.millisecond unpadded, with the given
    // separators and quote. The Dutch row shows second 60 rejected as sent, before the added
    // second could carry it into the next minute. The "No date change" row shows the computer's
    // date next to the GPS time of day, so the GPS month 13 never appears.
    const struct {
        const char* legend;
        ClockUpdateInput input;
        timesync::DateTimeSeparators separators;
        const char* message;
    } cases[] = {
        {"typed into an empty window", gpsUpdate(RmcVariant::Long, {}, ClockMode::Local), {},
         "'0/0/0 0:0:0.0' is not a valid date and time"},
        {"damaged sentence, German separators", gpsUpdate(RmcVariant::Long, {99, 61, 62, 23, 13, 2094}, ClockMode::Utc),
         {".", ":", ","}, "'2094.13.23 99:61:62,0' is not a valid date and time"},
        {"Dutch wording", gpsUpdate(RmcVariant::Short, {12, 0, 60, 31, 4, 2016}, ClockMode::Local), {},
         "''2016/4/31 12:0:60.0'' is not a valid date and time"},
        {"no date change with a month 13 from the GPS still sets nothing",
         noDateChange({24, 0, 0, 1, 13, 2094}, {2016, 3, 15, 0, 0, 0}, ClockMode::Local), {},
         "'2016/3/15 24:0:0.0' is not a valid date and time"},
    };
    // After a throw there must be no bias read, no record and no log entry. The fields are
    // therefore validated before the clock is touched.
    for (const auto& c : cases) {
        testsupport::RecordingClock clock;
        testsupport::RecordingClockLog log;
        EXPECT_EQ(updateError(c.input, c.separators, clock, log), c.message) << c.legend;
        EXPECT_EQ(clock.biasReads, 0) << c.legend;
        EXPECT_TRUE(clock.records.empty()) << c.legend;
        EXPECT_TRUE(log.entries.empty()) << c.legend;
    }
}

TEST(ClockUpdate, RefusedClockIsReportedNotThrown)
{
    testsupport::RecordingClock clock;
    testsupport::RecordingClockLog log;
    clock.refuse = true;
    // A refusal comes back as the Refused result, not as an exception. The one record that was
    // offered is still stored.
    EXPECT_EQ(runClockUpdate(gpsUpdate(RmcVariant::Short, {12, 0, 0, 15, 3, 2016}, ClockMode::Local), clock, log),
              UpdateResult::Refused);
    EXPECT_EQ(clock.records.size(), 1u);
    EXPECT_EQ(timesync::kUpdateFailedText, "Update failed");
}

// What the log gets for each setting: the record handed to the system, the mode, and the
// record minus the computer's UTC clock as it stood before the setting (the recording clock
// moves to the record once it accepts, so a reading taken after the setting would give 0).
struct LogCase {
    const char* legend;
    ClockUpdateInput input;
    // Minutes, as in UpdateCase.
    std::int32_t bias;
    std::chrono::system_clock::time_point computer;  // the computer's UTC clock before
    bool refuse;
    // The expected entry. gpsMinusComputer counts whole milliseconds, rounded to the nearest.
    timesync::ClockLogEntry entry;
};

void PrintTo(const LogCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

// Builds a moment on 15 March 2016, the date every log row sets. The optional fraction allows
// offsets below a second.
std::chrono::system_clock::time_point at(int hour, int minute, int second, std::chrono::microseconds fraction = {})
{
    using namespace std::chrono;
    return sys_days{year{2016} / 3 / 15} + hours{hour} + minutes{minute} + seconds{second} + fraction;
}

// Leaving refusal empty means the clock accepted the record.
timesync::ClockLogEntry entry(ClockRecord set, bool utcMode, std::int64_t ms, std::error_code refusal = {})
{
    return {set, utcMode, std::chrono::milliseconds{ms}, refusal};
}

const std::error_code kNotPermitted = std::make_error_code(std::errc::operation_not_permitted);

class LogTable : public testing::TestWithParam<LogCase> {};

TEST_P(LogTable, WritesOneEntryPerSetting)
{
    const auto& c = GetParam();
    testsupport::RecordingClock clock;
    testsupport::RecordingClockLog log;
    clock.bias = c.bias;
    clock.now = c.computer;
    clock.refuse = c.refuse;
    // The result is not checked. Refused rows must still produce exactly one entry.
    runClockUpdate(c.input, clock, log);
    ASSERT_EQ(log.entries.size(), 1u);
    const auto& got = log.entries[0];
    EXPECT_EQ(got.utc, c.entry.utc);
    EXPECT_EQ(got.utcMode, c.entry.utcMode);
    EXPECT_EQ(got.gpsMinusComputer, c.entry.gpsMinusComputer);
    // Printing the message makes a wrong refusal readable in the failure output.
    EXPECT_EQ(got.refusal, c.entry.refusal) << got.refusal.message();
}

// Worked offset for "Dutch UTC west": 12:00:00 plus the added second plus 300 minutes is 17:00:01.
// Against a computer at 12:00:00.500 that is 5 h 0.5 s, or 18,000,500 ms. In the rounding row,
// 12:00:00 against 11:59:59.9994 is 0.6 ms and logs 1. Year 9999 lies outside the roughly 292
// years around 1970 that signed 64-bit nanoseconds span, so the offset must not be formed in
// nanoseconds.
const LogCase kLogCases[] = {
    {"English Local, computer 1.25 s behind", gpsUpdate(RmcVariant::Long, {12, 0, 0, 15, 3, 2016}, ClockMode::Local),
     -60, at(11, 59, 58, std::chrono::milliseconds{750}), false, entry(utcRecord(2016, 3, 15, 12, 0, 0), false, 1250)},
    {"English UTC east, right computer: the bias is the difference",
     gpsUpdate(RmcVariant::Long, {12, 0, 0, 15, 3, 2016}, ClockMode::Utc), -60, at(12, 0, 0), false,
     entry(utcRecord(2016, 3, 15, 11, 0, 0), true, -3'600'000)},
    {"Dutch Local, computer 4 ms ahead", gpsUpdate(RmcVariant::Short, {12, 0, 0, 15, 3, 2016}, ClockMode::Local), 0,
     at(12, 0, 1, std::chrono::milliseconds{4}), false, entry(utcRecord(2016, 3, 15, 12, 0, 1), false, -4)},
    {"Dutch UTC west", gpsUpdate(RmcVariant::Short, {12, 0, 0, 15, 3, 2016}, ClockMode::Utc), 300,
     at(12, 0, 0, std::chrono::milliseconds{500}), false, entry(utcRecord(2016, 3, 15, 17, 0, 1), true, 18'000'500)},
    {"part of a millisecond rounds to the nearest",
     gpsUpdate(RmcVariant::Long, {12, 0, 0, 15, 3, 2016}, ClockMode::Local), 0,
     at(11, 59, 59, std::chrono::microseconds{999'400}), false, entry(utcRecord(2016, 3, 15, 12, 0, 0), false, 1)},
    {"refused with the system's reason", gpsUpdate(RmcVariant::Short, {12, 0, 0, 15, 3, 2016}, ClockMode::Local), 0,
     at(12, 0, 0), true, entry(utcRecord(2016, 3, 15, 12, 0, 1), false, 1000, kNotPermitted)},
    {"a year further off than nanoseconds reach", gpsUpdate(RmcVariant::Long, {12, 0, 0, 15, 3, 9999}, ClockMode::Local),
     0, at(12, 0, 0), true, entry(utcRecord(9999, 3, 15, 12, 0, 0), false, 251'919'072'000'000, kNotPermitted)},
};

INSTANTIATE_TEST_SUITE_P(Cases, LogTable, testing::ValuesIn(kLogCases), testsupport::LegendName());

TEST(SetClock, SetsWholeSecondsAndLeavesTheDayOfWeekToTheSystem)
{
    // A Monday, 700 ms past the second: the record keeps the second and carries no
    // milliseconds and no day of week.
    const double value = *timesync::tryEncodeDateTime({2024, 1, 1, 12, 0, 0, 700});
    testsupport::RecordingClock clock;
    testsupport::RecordingClockLog log;
    EXPECT_TRUE(timesync::SetClock(value, clock, log, ClockMode::Local));
    ASSERT_EQ(clock.records.size(), 1u);
    // 700 ms is dropped, not rounded up to 12:00:01.
    EXPECT_EQ(clock.records[0], utcRecord(2024, 1, 1, 12, 0, 0));
}

// From sentence to clock: which sentences fire the hourly update, and what it sets.
TEST(HourlyTrigger, FiresOnTheFullHourOfTheStoredTime)
{
    const struct {
        const char* legend;
        const char* sentence;
        RmcVariant variant;
        std::optional<ClockRecord> set;  // nullopt: no trigger
    } cases[] = {
        {"long: a second before the hour", "$GPRMC,125959.00,A,,,,,,,150316,,", RmcVariant::Long, utcRecord(2016, 3, 15, 13, 0, 0)},
        {"long: on the hour", "$GPRMC,130000.00,A,,,,,,,150316,,", RmcVariant::Long, std::nullopt},
        {"long: a second past", "$GPRMC,130001.00,A,,,,,,,150316,,", RmcVariant::Long, std::nullopt},
        {"long: midnight UTC, new year", "$GPRMC,235959.00,A,,,,,,,311216,,", RmcVariant::Long, utcRecord(2017, 1, 1, 0, 0, 0)},
        {"short: on the hour", "$GPRMC,140000,A,,,,,,,150316,,", RmcVariant::Short, utcRecord(2016, 3, 15, 14, 0, 1)},
        {"short: a second before", "$GPRMC,135959,A,,,,,,,150316,,", RmcVariant::Short, std::nullopt},
        {"short: minute 0 but not second 0", "$GPRMC,140001,A,,,,,,,150316,,", RmcVariant::Short, std::nullopt},
        {"short: second 0 but not minute 0", "$GPRMC,141000,A,,,,,,,150316,,", RmcVariant::Short, std::nullopt},
    };
    // Long stores the time one second ahead, so 125959 becomes 13:00:00, fires the trigger and
    // sets 13:00:00. Short stores 140000 as sent, fires on it, and its added second sets 14:00:01.
    for (const auto& c : cases) {
        GpsTime gps;
        ASSERT_TRUE(timesync::ExtractRmcTime(c.sentence, c.variant, gps)) << c.legend;
        testsupport::RecordingClock clock;
        testsupport::RecordingClockLog log;
        // Only the stored time decides this: minute 0 and second 0.
        if (timesync::isHourlyTrigger(gps)) {
            ClockUpdateInput in = gpsUpdate(c.variant, gps, ClockMode::Local);
            // The guard sees the length of the text the window would show for this time.
            in.edit1Length = timesync::FormatGpsTime(gps).size();
            runClockUpdate(in, clock, log);
        }
        if (c.set) {
            ASSERT_EQ(clock.records.size(), 1u) << c.legend;
            EXPECT_EQ(clock.records[0], *c.set) << c.legend;
        } else {
            EXPECT_TRUE(clock.records.empty()) << c.legend;
        }
    }
}

}  // namespace
