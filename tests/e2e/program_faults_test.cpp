// The real programs under faults that concern the program as a whole: the resident memory
// of the process through a 100 MB stream without a line end, and a start over a settings
// file that became a folder or junk. Each program runs under the clock harness on a virtual
// display, with a pseudo-terminal as its receiver.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/clock_harness.h"
#include "tests/support/edition_sentences.h"
#include "tests/support/legend_name.h"
#include "tests/support/pty.h"
#include "tests/support/pty_port_map.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using Environment = std::vector<std::pair<std::string, std::string>>;

const std::string kBinaries = SOLVANE_BINARY_DIR;
constexpr long kMiB = 1024;  // in the kB of /proc/<pid>/status
// What the resident peak of a program may grow by over a 100 MB stream: its line and packet
// buffers are kilobytes; keeping any sizeable part of the stream would pass this.
constexpr long kResidentGrowthCap = 32 * kMiB;

using testsupport::Edition;

// A field of /proc/<pid>/status in kB ("VmHWM", "VmRSS"), or -1.
long statusKb(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":"))
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// The last second of 12:00 and the first of 13:00: each edition sets the clock once, to a
// moment of 13:00.
std::string fullHour(Edition edition)
{
    using testsupport::framedFor, testsupport::rmcOf30June2024;
    return framedFor(edition, rmcOf30June2024("125959.00")) + framedFor(edition, rmcOf30June2024("130000.00"));
}

// One real program in a working folder of its own, on a virtual display of its own, with a
// receiver mapped under the port names both editions open by default.
class RealProgram : public testing::Test {
protected:
    RealProgram()
    {
        map.map("vcom1", receiver.slavePath());
        map.map("COM1", receiver.slavePath());
    }

    void start(Edition edition)
    {
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start: " << display.output();
        edition_ = edition;
        program.emplace(testsupport::HarnessLaunch{
            .program = kBinaries + (edition == Edition::English ? "/solvane/solvane" : "/solvane-nl/solvane-nl"),
            .environment = {{"DISPLAY", display.name()},
                            {"QT_QPA_PLATFORM", "xcb"},
                            {"TZ", "UTC"},
                            // A small quarantine, so that the resident size shows what the
                            // program holds rather than what the sanitizer keeps back.
                            {"ASAN_OPTIONS", "detect_leaks=0:quarantine_size_mb=1"}},
            .workingDirectory = folder.path(),
        });
        ASSERT_TRUE(program->waitUntilStarted()) << program->output();
        pid_ = *program->programPid();
        ASSERT_TRUE(x({"search", "--sync", "--onlyvisible", "--name",
                       edition == Edition::English ? "^Quillo Solvane$" : "^Solvane$"},
                      60s))
            << "the window did not come up\n" << program->output();
    }

    bool holdsPort() const { return testsupport::holdsOpen(pid_, receiver.slavePath()); }

    // The program holds the receiver's port: the Dutch edition opens it by itself, the
    // English one when "Open" is clicked (after its first activation has read the settings,
    // so the click is repeated until the port is held).
    bool holdPort()
    {
        if (edition_ == Edition::Dutch)
            return testsupport::waitUntil([&] { return holdsPort(); }, 30s);
        const auto found = x({"search", "--onlyvisible", "--name", "^Quillo Solvane$"}, 30s);
        if (!found)
            return false;
        const std::string window = found->substr(0, found->find('\n'));
        const auto geometry = x({"getwindowgeometry", "--shell", window}, 30s);
        if (!geometry || !x({"windowfocus", "--sync", window}, 30s))
            return false;
        // "Open" at its place in the client area, below the menu bar.
        const int menuBar = testsupport::shellValue(*geometry, "HEIGHT") - 227;
        const std::string openY = std::to_string(menuBar + 143 + 8 + 12);
        for (int attempt = 0; attempt < 10 && !holdsPort(); ++attempt) {
            x({"mousemove", "--window", window, "52", openY, "click", "1"}, 30s);
            testsupport::waitUntil([&] { return holdsPort(); }, 3s);
        }
        return holdsPort();
    }

    // Whether an error box (its caption is the application's title) is on the screen.
    bool errorBoxShown() { return x({"search", "--onlyvisible", "--name", "^TComPort ver. 2.10 example$"}, 10s).has_value(); }

    // Sends the full hour until the clock has been set (the open empties the line once,
    // just after the port is taken, so a first burst may be lost) and returns the settings.
    std::vector<testsupport::ClockSetting> fullHourSetsTheClock()
    {
        std::vector<testsupport::ClockSetting> settings;
        for (int round = 0; round < 5 && settings.empty(); ++round) {
            if (!receiver.write(fullHour(edition_)))
                break;
            settings = program->waitForClockSettings(1, 5s);
        }
        return settings;
    }

    std::optional<std::string> x(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout)
    {
        std::vector<std::string> command = {"xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return testsupport::runCommand(command, {{"DISPLAY", display.name()}}, timeout);
    }

    testsupport::TempFolder folder;
    testsupport::TemporaryPortMap map;
    testsupport::PseudoTerminal receiver;
    testsupport::VirtualDisplay display{folder.path()};
    std::optional<testsupport::HarnessedProgram> program;

private:
    Edition edition_ = Edition::English;
    pid_t pid_ = -1;
};

testing::AssertionResult setToTheFullHour(const std::vector<testsupport::ClockSetting>& settings)
{
    if (settings.empty())
        return testing::AssertionFailure() << "the clock was not set";
    for (const auto& setting : settings) {
        const auto r = setting.record();
        if (!r || r->wYear != 2024 || r->wMonth != 6 || r->wDay != 30 || r->wHour != 13 || r->wMinute != 0)
            return testing::AssertionFailure() << "a setting other than 13:00 of 30 June 2024: " << setting.detail;
    }
    return testing::AssertionSuccess();
}

struct EditionCase {
    const char* legend;
    Edition edition;
};

void PrintTo(const EditionCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class ProgramUnderStream : public RealProgram, public testing::WithParamInterface<EditionCase> {};

// The resident peak of the whole program, once its window is up and the port open, hardly
// grows while 100 MB without a line end go through it; the full hour after it still sets
// the clock.
TEST_P(ProgramUnderStream, HundredMegabytesWithoutALineEndLeaveTheResidentPeakFlat)
{
    const Edition edition = GetParam().edition;
    start(edition);
    ASSERT_TRUE(holdPort()) << program->output();
    const pid_t pid = *program->programPid();
    const long peakBefore = statusKb(pid, "VmHWM");
    ASSERT_GT(peakBefore, 0);

    ASSERT_TRUE(receiver.write("$GPRMC,"));
    std::string block;
    while (block.size() < (1u << 20))
        block += "0123456789,";
    for (std::size_t sent = 0; sent < 100'000'000; sent += block.size())
        ASSERT_TRUE(receiver.write(block)) << "the program stopped reading at " << sent << " bytes\n"
                                           << program->output();

    const long growth = statusKb(pid, "VmHWM") - peakBefore;
    EXPECT_LT(growth, kResidentGrowthCap) << "resident peak grew by " << growth << " kB";
    EXPECT_TRUE(setToTheFullHour(fullHourSetsTheClock())) << program->output();
    EXPECT_FALSE(errorBoxShown());
    program->stop();
    EXPECT_THAT(program->output(), testing::Not(testing::HasSubstr("Sanitizer")));
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramUnderStream,
                         testing::Values(EditionCase{"English", Edition::English},
                                         EditionCase{"Dutch", Edition::Dutch}),
                         testsupport::LegendName{});

// A start over a settings file that a previous run left and something then replaced.
struct StartOver {
    const char* legend;
    Edition edition;
    bool byFolder;       // otherwise by junk
    bool errorBox;       // an error box greets the user at start
    bool takesSentences; // the port opens, and the full hour sets the clock
};

void PrintTo(const StartOver& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class ProgramOverReplacedSettings : public RealProgram, public testing::WithParamInterface<StartOver> {};

TEST_P(ProgramOverReplacedSettings, StartsAndRunsOnAsItMust)
{
    const StartOver& c = GetParam();
    const std::string file = folder.file(c.edition == Edition::English ? "GPSdata.ini" : "GPSclock.ini");
    if (c.byFolder) {
        std::filesystem::create_directory(file);
    } else {
        std::mt19937 random(11);
        std::string junk(8192, '\0');
        for (char& byte : junk)
            byte = static_cast<char>(random() & 0xFF);
        testsupport::writeBytes(file, "J" + junk);
    }

    start(c.edition);
    EXPECT_EQ(testsupport::waitUntil([&] { return errorBoxShown(); }, c.errorBox ? 20s : 2s), c.errorBox);
    if (c.takesSentences) {
        ASSERT_TRUE(holdPort()) << program->output();
        EXPECT_TRUE(setToTheFullHour(fullHourSetsTheClock())) << program->output();
    } else {
        std::this_thread::sleep_for(2s);
        EXPECT_FALSE(holdsPort()) << "the port was opened";
        EXPECT_TRUE(program->clockSettings().empty());
    }
    if (!c.errorBox) {
        EXPECT_FALSE(errorBoxShown()) << "an error box came after the start";
    }
    EXPECT_FALSE(program->waitForExit(100ms)) << "the program ended\n" << program->output();
    program->stop();
    EXPECT_THAT(program->output(), testing::Not(testing::HasSubstr("Sanitizer")));
    EXPECT_THAT(program->output(), testing::Not(testing::HasSubstr("runtime error")));
}

// The English edition reads a file it cannot read as no file, and says nothing until it
// would store; the Dutch edition says "Failed to load settings." and leaves its port closed.
INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramOverReplacedSettings,
    testing::Values(StartOver{"English, settings file became a folder", Edition::English, true, false, true},
                    StartOver{"English, settings file became junk", Edition::English, false, false, true},
                    StartOver{"Dutch, settings file became a folder", Edition::Dutch, true, true, false},
                    StartOver{"Dutch, settings file became junk", Edition::Dutch, false, false, true}),
    testsupport::LegendName{});

}  // namespace
