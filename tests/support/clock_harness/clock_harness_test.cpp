/*
 * Runs programs through the clock harness and checks what it records, what it refuses and what the
 * program sees. Each test describes a run with HarnessLaunch fields (program, arguments,
 * environment, working folder, interposer, system log) and reads back the exit code, output and
 * recorded clock settings through HarnessedProgram. The clock-setter builds, a statically linked
 * program and one with its own clock_settime cover the interposer's refusals. The last test feeds
 * record lines straight to the parser.
 */
#include "tests/support/clock_harness.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/clock_records.h"
#include "tests/support/legend_name.h"

namespace {

using namespace std::chrono;
using testing::HasSubstr;
using testsupport::ClockSetting;
using testsupport::HarnessedProgram;
using testsupport::HarnessLaunch;

// How far the real clock stands from the monotonic one. It changes only when someone sets
// (or steers) the real clock.
nanoseconds realClockLead()
{
    // Fields are subtracted separately and summed as durations, so a negative nanosecond part
    // borrows on its own: real 100.2 s against monotonic 50.9 s gives 50 s - 700 ms = 49.3 s.
    timespec real{};
    timespec monotonic{};
    clock_gettime(CLOCK_REALTIME, &real);
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    return seconds{real.tv_sec - monotonic.tv_sec} + nanoseconds{real.tv_nsec - monotonic.tv_nsec};
}

// sys_days plus milliseconds gives sys_time<milliseconds>, the same type as the recorded times it
// is compared with.
sys_time<milliseconds> utc(sys_days day, milliseconds time) { return day + time; }

class TemporaryFolder {
public:
    TemporaryFolder()
    {
        // mkdtemp replaces the trailing XXXXXX in place and returns that buffer, so path_ names
        // the created folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "harness-test-XXXXXX");
        path_ = mkdtemp(pattern.data());
    }
    // remove_all also takes away whatever the test wrote into the folder.
    ~TemporaryFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// legend names the test instance; path is the program file to run.
struct ProgramBuild {
    const char* legend;
    const char* path;
};

void PrintTo(const ProgramBuild& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class ClockSetterUnderHarness : public testing::TestWithParam<ProgramBuild> {};

TEST_P(ClockSetterUnderHarness, RecordsEveryClockChangeAndLeavesTheRealClockAlone)
{
    // Taken before the run: if the lead is unchanged afterwards, no setter reached the kernel.
    const nanoseconds leadBefore = realClockLead();
    // Floored to the millisecond, since records are truncated the same way.
    const auto started = floor<milliseconds>(system_clock::now());

    HarnessedProgram program({.program = GetParam().path,
                              .arguments = {"settime", "1710429307", "250",      // 2024-03-14 15:15:07.250
                               "settimeofday", "981173106", "7",    // 2001-02-03 04:05:06.007
                               "settime", "-1", "0",                // before 1970: refused
                               "settime", "1710429307", "1000",     // 1000 ms: refused
                               "step", "3600",                      // an hour ahead of now
                               "frequency", "slew", "-1500000",     // rate and slew only
                               "query"}});                          // read-only: passes
    // The clock setter prints "<command> ok" or "<command> error <errno>" per command; 22 is
    // EINVAL, which the interposer returns for a negative second or a fraction past one second.
    ASSERT_EQ(program.waitForExit(), 0) << program.output();

    EXPECT_THAT(program.output(), HasSubstr("settime ok\nsettimeofday ok\nsettime error 22\n"
                                            "settime error 22\nstep ok\nfrequency ok\nslew ok\n"
                                            "query ok\n"));
    const auto settings = program.clockSettings();
    // Seven commands change the clock, but the two refused settime calls fail before anything is
    // written and query passes to the C library unrecorded, leaving five lines.
    ASSERT_EQ(settings.size(), 5u) << program.output();
    EXPECT_EQ(settings[0].call, "clock_settime");
    EXPECT_EQ(settings[0].utc, utc(2024y / March / 14, 15h + 15min + 7s + 250ms));
    EXPECT_EQ(settings[1].call, "settimeofday");
    EXPECT_EQ(settings[1].utc, utc(2001y / February / 3, 4h + 5min + 6s + 7ms));
    EXPECT_EQ(settings[2].call, "clock_adjtime");
    EXPECT_EQ(settings[2].detail, "step");
    ASSERT_TRUE(settings[2].utc);
    // A step is recorded as the real time read during the call plus the offset, so it falls
    // between one hour after the start and one hour after now.
    EXPECT_GE(*settings[2].utc, started + 1h - 1s);
    EXPECT_LE(*settings[2].utc, floor<milliseconds>(system_clock::now()) + 1h);
    EXPECT_EQ(settings[3].call, "adjtimex");
    EXPECT_EQ(settings[3].detail, "modes=0x0002");
    // Only rate or offset modes were set, so the line carries a note and no time.
    EXPECT_FALSE(settings[3].utc);
    EXPECT_EQ(settings[4].call, "adjtime");
    // The slew of -1500000 microseconds is written as seconds with six decimals.
    EXPECT_EQ(settings[4].detail, "delta=-1.500000");

    // The real clock moved with the monotonic one to within 100 ms.
    EXPECT_LT(abs(realClockLead() - leadBefore), milliseconds{100});
}

// The sanitized build runs only because the harness sets verify_asan_link_order=0.
INSTANTIATE_TEST_SUITE_P(Builds, ClockSetterUnderHarness,
                         testing::Values(ProgramBuild{"plain", CLOCK_SETTER},
                                         ProgramBuild{"sanitized", CLOCK_SETTER_SANITIZED}),
                         testsupport::LegendName{});

struct Refusal {
    const char* legend;
    const char* interposer;  // empty: the built one
    const char* program;
    const char* reason;      // part of the harness's message
};

void PrintTo(const Refusal& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class HarnessRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(HarnessRefusal, NeverRunsTheProgram)
{
    const auto& c = GetParam();
    TemporaryFolder folder;
    const auto marker = folder.path() / "ran";
    // The clock setter creates the marker with its touch command; any other program gets the
    // marker as its only argument, so the marker exists only if the program ran.
    const bool setter = std::string(c.program) == CLOCK_SETTER;
    HarnessLaunch launch{
        .program = c.program, .workingDirectory = folder.path(), .interposer = c.interposer};
    launch.arguments = setter ? std::vector<std::string>{"touch", marker, "settime", "0", "0"}
                              : std::vector<std::string>{marker};

    HarnessedProgram program(launch);
    EXPECT_FALSE(program.waitUntilStarted());
    // 125 is the harness's code for refusing before the program starts.
    EXPECT_EQ(program.waitForExit(), 125);
    EXPECT_THAT(program.output(), HasSubstr(c.reason));
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_TRUE(program.clockSettings().empty());
}

// Each reason comes from a different check: realpath in the outer stage, the probe, the ELF
// inspection, the interposer's own verdict at the gate, and reading a path given with a slash,
// which is used as it stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, HarnessRefusal,
    testing::Values(
        Refusal{"missing interposer", "/nonexistent/libclock.so", CLOCK_SETTER,
                "cannot be loaded"},
        Refusal{"interposer that is no library", SOLVANE_TEST_DATA "/nmea/README.md",
                CLOCK_SETTER, "does not work here"},
        Refusal{"statically linked program", "", STATIC_PROGRAM, "statically linked"},
        Refusal{"program with its own clock_settime", "", SHADOWING_SETTER,
                "clock_settime is taken by the program or another library"},
        Refusal{"program that does not exist", "", "/nonexistent/program", "cannot read"}),
    testsupport::LegendName{});

// Run outside unshare, the inner stage reads an identity uid_map and must refuse before touching
// the program.
TEST(ClockHarness, RefusesToRunInTheMachinesOwnNamespace)
{
    TemporaryFolder folder;
    const auto marker = folder.path() / "ran";
    const auto output = folder.path() / "output";
    // The inner stage, started directly instead of under unshare.
    const std::string command = testsupport::clockHarnessPath() + " --in-namespace --record "
        + (folder.path() / "record").string() + " -- " + CLOCK_SETTER + " touch "
        + marker.string() + " >" + output.string() + " 2>&1";

    // Run through the shell so its redirections capture stdout and stderr into one file.
    const int status = std::system(command.c_str());

    EXPECT_EQ(WEXITSTATUS(status), 125);
    EXPECT_FALSE(std::filesystem::exists(marker));
    std::ifstream text(output);
    EXPECT_THAT(std::string(std::istreambuf_iterator<char>(text), {}),
                HasSubstr("not in a user namespace of its own"));
}

// The caller's LD_PRELOAD must come after the interposer, separated by a colon.
TEST(ClockHarness, RunsInTheGivenFolderWithTheGivenEnvironment)
{
    TemporaryFolder folder;
    HarnessedProgram program(
        {.program = "sh",
         .arguments = {"-c", "pwd; echo \"$GREETING\"; echo \"$LD_PRELOAD\""},
         .environment = {{"GREETING", "hello"}, {"LD_PRELOAD", "libextra.so"}},
         .workingDirectory = folder.path()});

    ASSERT_EQ(program.waitForExit(), 0) << program.output();
    EXPECT_THAT(program.output(), HasSubstr(folder.path().string() + "\nhello\n"
                                            + testsupport::clockInterposerPath()
                                            + ":libextra.so\n"));
}

// A system log of the caller's: the program's /dev/log is the given socket, the machine's own
// /dev is left as it was.
TEST(ClockHarness, GivesTheProgramTheSystemLogItIsGiven)
{
    TemporaryFolder folder;
    const std::string log = (folder.path() / "log").string();
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, log.c_str(), log.size() + 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Remembered so the test can show the machine's own /dev was not changed.
    const bool machineHadLog = std::filesystem::exists("/dev/log");

    HarnessedProgram program({.program = "logger",
                              .arguments = {"-t", "harness-test", "hello from inside"},
                              .systemLog = log});
    ASSERT_EQ(program.waitForExit(), 0) << program.output();

    char line[512];
    // The program has already exited, so its datagram is queued by now; MSG_DONTWAIT makes a
    // missing line fail at once instead of blocking.
    const ssize_t size = ::recv(socket, line, sizeof line, MSG_DONTWAIT);
    ::close(socket);
    ASSERT_GT(size, 0);
    EXPECT_THAT(std::string(line, static_cast<std::size_t>(size)), HasSubstr("harness-test: hello from inside"));
    EXPECT_EQ(std::filesystem::exists("/dev/log"), machineHadLog);
}

TEST(ClockHarness, StopEndsTheProgram)
{
    HarnessedProgram program({.program = "sleep", .arguments = {"60"}});
    ASSERT_TRUE(program.waitUntilStarted()) << program.output();
    const auto pid = program.programPid();
    ASSERT_TRUE(pid);
    EXPECT_TRUE(std::filesystem::exists("/proc/" + std::to_string(*pid)));

    // 128 + SIGTERM is how the harness reports a program that SIGTERM ended.
    EXPECT_EQ(program.stop(), 128 + SIGTERM);
}

// libfaketime is preloaded after the interposer, so the interposer still takes the setters while
// the real-time read it uses for a step returns the faked time.
TEST(ClockHarness, RecordsBesideFaketime)
{
    if (!std::filesystem::exists(LIBFAKETIME))
        GTEST_SKIP() << "libfaketime is not installed";
    HarnessedProgram program({.program = CLOCK_SETTER,
                              .arguments = {"step", "60"},
                              .environment = {{"LD_PRELOAD", LIBFAKETIME},
                               {"FAKETIME", "@2024-01-01 00:00:00"},
                               {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
                               {"TZ", "UTC"}}});

    ASSERT_EQ(program.waitForExit(), 0) << program.output();
    const auto settings = program.clockSettings();
    ASSERT_EQ(settings.size(), 1u) << program.output();
    ASSERT_TRUE(settings[0].utc);
    // A minute after the faked time, whatever the real one.
    EXPECT_GE(*settings[0].utc, utc(2024y / January / 1, 1min));
    // Ten seconds leave room for the faked clock running on while the program starts.
    EXPECT_LT(*settings[0].utc, utc(2024y / January / 1, 1min + 10s));
}

TEST(ClockSettingParsing, ReadsTimesNotesAndRecords)
{
    // The garbage line and the impossible 30 February are dropped, a leap-day time is kept, and
    // "-" marks a line with a note but no time.
    const auto settings = testsupport::parseClockSettings(
        "clock_settime 2024-02-29T23:59:58.500Z\n"
        "adjtimex - modes=0x0002\n"
        "garbage\n"
        "clock_settime 2024-02-30T00:00:00.000Z\n");

    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[0].record(), testsupport::utcRecord(2024, 2, 29, 23, 59, 58, 500));
    EXPECT_EQ(settings[1].call, "adjtimex");
    EXPECT_EQ(settings[1].detail, "modes=0x0002");
    EXPECT_EQ(settings[1].record(), std::nullopt);
}

}  // namespace
