#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/private_mount_namespace.h"
#include "tests/e2e/system_log_socket.h"
#include "tests/support/clock_harness.h"
#include "tests/support/clock_records.h"
#include "tests/support/pty.h"
#include "tests/support/pty_port_map.h"
#include "tests/support/temp_folder.h"
#include "tests/support/printers.h"

namespace {

using namespace std::chrono_literals;

// What gps-sim sends for its arguments, as one text.
std::string gpsSimOutput(const std::string& arguments)
{
    const std::string command = std::string(GPS_SIM) + " --stdout " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    return ::pclose(pipe) == 0 ? text : std::string();
}

// The real program, under the clock harness, in a working directory of its own without a
// settings file, with COM1 a pseudo-terminal. It opens the port by itself when its window
// first becomes active; once it holds the line, gps-sim's sentences from 12:59:58 UTC on
// arrive, and the one stamped 13:00:00 sets the clock to 13:00:01.
TEST(SolvaneNlProgram, OpensCom1ByItselfAndTheFullHourSetsTheClockASecondLater)
{
    testsupport::TempFolder workingDirectory;
    testsupport::TemporaryPortMap map;
    testsupport::PseudoTerminal receiver;
    map.map("COM1", receiver.slavePath());
    const std::string sentences = gpsSimOutput("--start 2024-06-30T12:59:58 --interval 0 --count 4");
    ASSERT_THAT(sentences, testing::HasSubstr("$GPRMC,130000.00,"));

    testsupport::HarnessedProgram program({.program = SOLVANE_NL_PROGRAM,
                                           .environment = {{"TZ", "UTC"}, {"QT_QPA_PLATFORM", "offscreen"}},
                                           .workingDirectory = workingDirectory.path()});
    ASSERT_TRUE(program.waitUntilStarted()) << program.output();
    const pid_t pid = *program.programPid();
    ASSERT_TRUE(testsupport::waitUntil([&] { return testsupport::holdsOpen(pid, receiver.slavePath()); }, 60s))
        << "the port was not opened\n" << program.output();

    // The program empties its input once, just after it has opened the line; sentences that
    // came in that instant are gone, so they are sent again until a setting is recorded.
    std::vector<testsupport::ClockSetting> settings;
    for (int round = 0; round < 10 && settings.empty(); ++round) {
        ASSERT_TRUE(receiver.write(sentences));
        settings = program.waitForClockSettings(1, 6s);
    }
    ASSERT_FALSE(settings.empty()) << program.output();
    const timesync::ClockRecord expected = testsupport::utcRecord(2024, 6, 30, 13, 0, 1);
    for (const auto& setting : settings) {
        EXPECT_EQ(setting.call, "clock_settime");
        EXPECT_EQ(setting.record(), expected);
    }

    program.stop();
    EXPECT_THAT(program.output(), testing::Not(testing::HasSubstr("Sanitizer")));
    EXPECT_THAT(program.output(), testing::Not(testing::HasSubstr("runtime error")));
}

// Each clock setting leaves one line in the system's log, which the real program sends through
// the log socket /dev/log: here a socket of the test's own, in a mount namespace of its own.
// The computer's clock stands still at 13:00:00 (faketime), so the line says exactly how far
// it was off from the 13:00:01 that the full hour sets.
TEST(SolvaneNlProgram, SendsOneLineToTheSystemLogForEachClockSetting)
{
    if (!std::filesystem::exists(LIBFAKETIME))
        GTEST_SKIP() << "libfaketime is not installed";
    if (!testsupport::insidePrivateMountNamespace()) {
        const auto run = testsupport::rerunCurrentTestInPrivateMountNamespace();
        if (run.outcome == testsupport::NamespaceRun::Unavailable)
            GTEST_SKIP() << "no mount namespace of the test's own for a log socket at /dev/log\n" << run.output;
        EXPECT_EQ(run.outcome, testsupport::NamespaceRun::Passed) << run.output;
        return;
    }
    e2e::SystemLogSocket systemLog;
    testsupport::TempFolder workingDirectory;
    testsupport::TemporaryPortMap map;
    testsupport::PseudoTerminal receiver;
    map.map("COM1", receiver.slavePath());
    const std::string sentences = gpsSimOutput("--start 2024-06-30T12:59:58 --interval 0 --count 4");

    testsupport::HarnessedProgram program({.program = SOLVANE_NL_PROGRAM,
                                           .environment = {{"TZ", "UTC"},
                                                           {"QT_QPA_PLATFORM", "offscreen"},
                                                           {"LD_PRELOAD", LIBFAKETIME},
                                                           {"FAKETIME", "2024-06-30 13:00:00"},
                                                           {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}},
                                           .workingDirectory = workingDirectory.path()});
    ASSERT_TRUE(program.waitUntilStarted()) << program.output();
    const pid_t pid = *program.programPid();
    ASSERT_TRUE(testsupport::waitUntil([&] { return testsupport::holdsOpen(pid, receiver.slavePath()); }, 60s))
        << "the port was not opened\n" << program.output();
    std::vector<testsupport::ClockSetting> settings;
    for (int round = 0; round < 10 && settings.empty(); ++round) {  // the open empties the line once
        ASSERT_TRUE(receiver.write(sentences));
        settings = program.waitForClockSettings(1, 6s);
    }
    ASSERT_FALSE(settings.empty()) << program.output();

    // The line follows its setting at once; then the program ends, and nothing more comes.
    std::vector<std::string> lines;
    testsupport::waitUntil(
        [&] {
            std::ranges::move(systemLog.take(), std::back_inserter(lines));
            return lines.size() >= program.clockSettings().size();
        },
        10s);
    program.stop();
    std::ranges::move(systemLog.take(), std::back_inserter(lines));
    EXPECT_EQ(lines.size(), program.clockSettings().size()) << program.output();
    const std::string line = "solvane[" + std::to_string(pid)
        + "]: clock set: 2024-06-30 13:00:01.000 UTC, mode Local, GPS minus computer +1.000 s";
    for (const auto& sent : lines) {
        EXPECT_TRUE(sent.starts_with("<13>")) << sent << "\n(facility user, level notice)";
        EXPECT_TRUE(sent.ends_with(line)) << sent;
    }
}

}  // namespace
