/*
 * Checks that clockLogLine turns a ClockLogEntry into one line of text: the UTC moment set, with
 * milliseconds, then the clock mode, then GPS minus computer as signed seconds with three
 * decimals, and for a refused setting the system's message and error number. Every case uses the
 * same moment, so only the mode, the offset and the refusal differ from one expected line to the
 * next.
 */
#include "timesync/clock_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <system_error>

#include "tests/support/clock_records.h"

namespace {

using timesync::ClockLogEntry;
using timesync::clockLogLine;

// A system whose error texts end in a full stop and a line break, as some do.
class WordyCategory : public std::error_category {
public:
    // Only message() shapes the line. The expected text shows it without its closing full stop and
    // CR LF, so the refusal stays on one line.
    const char* name() const noexcept override { return "wordy"; }
    std::string message(int) const override { return "A required privilege is not held by the client.\r\n"; }
};

// Builds an entry for 2024-06-30 13:00:01 UTC. An empty error_code means the setting was accepted
// and gives "clock set"; any other value gives "clock not set" followed by the reason.
ClockLogEntry at(std::int64_t ms, bool utcMode = false, std::error_code refusal = {})
{
    return {testsupport::utcRecord(2024, 6, 30, 13, 0, 1), utcMode, std::chrono::milliseconds{ms}, refusal};
}

TEST(ClockLogLine, SaysTheTimeSetTheModeAndTheOffsetOnOneLine)
{
    // The category is static because an error_code holds a reference to its category, and that
    // category must outlive the table that copies the code.
    static const WordyCategory wordy;
    const struct {
        const char* legend;
        ClockLogEntry entry;
        const char* line;
    } cases[] = {
        {"computer behind", at(1250),
         "clock set: 2024-06-30 13:00:01.000 UTC, mode Local, GPS minus computer +1.250 s"},
        {"UTC mode east of Greenwich", at(-3'599'996, true),
         "clock set: 2024-06-30 13:00:01.000 UTC, mode UTC, GPS minus computer -3599.996 s"},
        {"ahead by less than a second keeps its sign", at(-4),
         "clock set: 2024-06-30 13:00:01.000 UTC, mode Local, GPS minus computer -0.004 s"},
        {"right to the millisecond", at(0),
         "clock set: 2024-06-30 13:00:01.000 UTC, mode Local, GPS minus computer +0.000 s"},
        {"a GPS date decades off", at(2'461'449'600'000),
         "clock set: 2024-06-30 13:00:01.000 UTC, mode Local, GPS minus computer +2461449600.000 s"},
        {"the most negative count", at(std::chrono::milliseconds::min().count()),
         "clock set: 2024-06-30 13:00:01.000 UTC, mode Local, GPS minus computer -9223372036854775.808 s"},
        {"refused, with the system's reason", at(1000, false, std::make_error_code(std::errc::operation_not_permitted)),
         "clock not set: 2024-06-30 13:00:01.000 UTC, mode Local, GPS minus computer +1.000 s; "
         "refused: Operation not permitted (error 1)"},
        {"a reason that ends in a line break stays on the line", at(1000, true, std::error_code(1314, wordy)),
         "clock not set: 2024-06-30 13:00:01.000 UTC, mode UTC, GPS minus computer +1.000 s; "
         "refused: A required privilege is not held by the client (error 1314)"},
    };
    // The milliseconds::min row has to come out as -9223372036854775.808 s, with its sign and
    // every digit, the same as the ordinary offsets.
    for (const auto& c : cases)
        EXPECT_EQ(clockLogLine(c.entry), c.line) << c.legend;
}

}  // namespace
