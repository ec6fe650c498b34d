#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/clock_harness.h"
#include "tests/support/clock_records.h"

namespace {

using testing::HasSubstr;

// The real clock runs only in a program of its own under the clock harness: never here.
TEST(SystemClockUnderHarness, SetsValidRecordsOnlyReportsTheStandardBiasAndEachRefusalsReason)
{
    testsupport::HarnessedProgram program(
        {.program = SYSTEM_CLOCK_PROBE,
         .arguments = {"set", "2024", "2", "29", "23", "59", "58", "500",  // leap day
                       "set", "2023", "2", "29", "0", "0", "0", "0",       // no such day
                       "set", "1969", "12", "31", "23", "59", "59", "0",   // before 1970
                       "set", "2300", "1", "1", "0", "0", "0", "0"},       // beyond the kernel
         .environment = {{"TZ", "America/New_York"}}});

    ASSERT_EQ(program.waitForExit(), 0) << program.output();
    // The last refusal is the kernel's own (the harness answers as it would); the two before
    // it never reach the kernel.
    EXPECT_THAT(program.output(), HasSubstr("bias 300\nset true\nset false (Invalid argument)\n"
                                            "set false (Invalid argument)\nset false (Invalid argument)\n"));
    const auto settings = program.clockSettings();
    ASSERT_EQ(settings.size(), 1u) << program.output();
    EXPECT_EQ(settings[0].call, "clock_settime");
    EXPECT_EQ(settings[0].record(), testsupport::utcRecord(2024, 2, 29, 23, 59, 58, 500));
}

}  // namespace
